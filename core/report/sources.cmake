# The summary report's figures.
target_sources(sorvane_core PRIVATE
    report/SummaryReport.cpp report/SummaryReport.h
)
