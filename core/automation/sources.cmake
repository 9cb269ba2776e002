# SorvaneAuto's work without its window: the pass, the weekly schedules, the generated messages.
target_sources(sorvane_core PRIVATE
    automation/ServicePass.cpp automation/ServicePass.h
    automation/WeeklyExpansion.cpp automation/WeeklyExpansion.h
)
