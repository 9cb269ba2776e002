# The online update and the notice page.
target_sources(sorvane_desk PRIVATE
    tools/NoticeLoader.cpp tools/NoticeLoader.h
    tools/TfrmOnlineUpdate.cpp tools/TfrmOnlineUpdate.h
    tools/TfrmSorSysMsg.cpp tools/TfrmSorSysMsg.h
)
