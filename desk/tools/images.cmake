# 图片管理: the picture-hosting window.
target_sources(sorvane_desk PRIVATE
    tools/TfrmImageAPI.cpp tools/TfrmImageAPI.h
)
