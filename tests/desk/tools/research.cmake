# The market research windows (the ranking page's web view is in desk_web_tests).
target_sources(desk_tests PRIVATE tools/ResearchWindowsTest.cpp)
target_sources(desk_web_tests PRIVATE tools/RankingPageViewTest.cpp)
target_sources(desk_screenshots PRIVATE tools/ResearchScreenshots.cpp)
