# Tests of SorvaneAuto's pass: schedules, listings, downloads through the queue.
target_sources(core_tests PRIVATE
    automation/AutoMessagesTest.cpp
    automation/ServiceLockTest.cpp
    automation/ServicePassTest.cpp
    automation/ServiceWeekTest.cpp
)
