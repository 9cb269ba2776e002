# Tests of listing preparation: schedules, pre-listing, profiles, the category lists and the catalogue.
target_sources(core_tests PRIVATE
    preparation/CatalogSearchTest.cpp
    preparation/CategoryListsTest.cpp
    preparation/ItemSchedulesTest.cpp
    preparation/PreListingTest.cpp
    preparation/ProfileStoreTest.cpp
    preparation/ScheduleTimeTest.cpp
)
