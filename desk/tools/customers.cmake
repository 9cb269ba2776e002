# The customer file and the summary report; only the desk draws charts.
find_package(Qt6 6.4 REQUIRED COMPONENTS Charts)
target_sources(sorvane_desk PRIVATE
    tools/TfrmCustomersInfo.cpp tools/TfrmCustomersInfo.h
    tools/Tfrmsummaryreport.cpp tools/Tfrmsummaryreport.h
)
target_link_libraries(sorvane_desk PRIVATE Qt6::Charts)
