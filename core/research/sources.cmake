# Market research: the public research services' requests and answers.
target_sources(sorvane_core PRIVATE
    research/MarketResearch.cpp research/MarketResearch.h
    research/RankingPage.cpp research/RankingPage.h
    research/ResearchAnswers.cpp research/ResearchAnswers.h
    research/ResearchRequests.cpp research/ResearchRequests.h
)
