# SorvaneAuto's work without its window: the pass, the weekly schedules, the generated messages.
target_sources(sorvane_core PRIVATE
    automation/AutoMessages.cpp automation/AutoMessages.h
    automation/ServiceLock.cpp automation/ServiceLock.h
    automation/ServicePass.cpp automation/ServicePass.h
    automation/ServiceRunner.cpp automation/ServiceRunner.h
    automation/WeeklyExpansion.cpp automation/WeeklyExpansion.h
)
