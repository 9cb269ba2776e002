# The listing preparation windows: profiles, category pickers, pre-listing, schedules, catalogue.
target_sources(desk_tests PRIVATE
    listing/CatalogWindowTest.cpp
    listing/CategoryPickerTest.cpp
    listing/PrepFixture.h
    listing/PrelistScheduleWindowsTest.cpp
    listing/ProfileWindowsTest.cpp
)
