# Market research against SorvaneSim, and the ranking page.
target_sources(core_tests PRIVATE research/MarketResearchTest.cpp research/RankingPageTest.cpp
    research/ResearchScenario.h)
