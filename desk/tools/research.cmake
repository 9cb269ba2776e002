# Market research windows.
target_sources(sorvane_desk PRIVATE
    tools/ResearchTask.cpp tools/ResearchTask.h
    tools/TfrmAnalizeBaySale.cpp tools/TfrmAnalizeBaySale.h
    tools/TfrmGetPopularKeywords.cpp tools/TfrmGetPopularKeywords.h
)
