target_sources(core_tests PRIVATE update/OnlineUpdateTest.cpp update/NoticePageTest.cpp)
