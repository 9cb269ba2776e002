# The item editor's specifics and description pages and the description templates.
target_sources(sorvane_desk PRIVATE
    listing/CategorySpecificsDownload.cpp listing/CategorySpecificsDownload.h
    listing/DescriptionEditor.cpp listing/DescriptionEditor.h
    listing/SpecificsForm.cpp listing/SpecificsForm.h
    listing/TfrmDefineGBWeb.cpp listing/TfrmDefineGBWeb.h
    listing/TfrmGBWeb.cpp listing/TfrmGBWeb.h
    listing/TfrmTemplateManage.cpp listing/TfrmTemplateManage.h
)
