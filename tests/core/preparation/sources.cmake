# Tests of listing preparation: schedules, pre-listing, profiles and the category lists.
target_sources(core_tests PRIVATE
    preparation/CategoryListsTest.cpp
    preparation/ItemSchedulesTest.cpp
    preparation/PreListingTest.cpp
    preparation/ProfileStoreTest.cpp
    preparation/ScheduleTimeTest.cpp
)
