target_sources(desk_tests PRIVATE tools/UpdateWindowTest.cpp)
target_sources(desk_web_tests PRIVATE tools/NoticePageTest.cpp)
target_sources(desk_screenshots PRIVATE tools/UpdateScreenshots.cpp)
