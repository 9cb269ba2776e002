# The listing windows: item editors and what they are made of, the specifics and description pages,
# and the description templates.
target_sources(sorvane_desk PRIVATE
    listing/CategorySpecificsDownload.cpp listing/CategorySpecificsDownload.h
    listing/DescriptionEditor.cpp listing/DescriptionEditor.h
    listing/ItemDescriptionPage.cpp listing/ItemDescriptionPage.h
    listing/ItemPage.cpp listing/ItemPage.h
    listing/PictureBox.cpp listing/PictureBox.h
    listing/PictureLoader.cpp listing/PictureLoader.h
    listing/SpecificsForm.cpp listing/SpecificsForm.h
    listing/TfrmDefineGBWeb.cpp listing/TfrmDefineGBWeb.h
    listing/TfrmEBayItemEdit.cpp listing/TfrmEBayItemEdit.h
    listing/TfrmGBWeb.cpp listing/TfrmGBWeb.h
    listing/TfrmItemEdit.cpp listing/TfrmItemEdit.h
    listing/TfrmNewProduct.cpp listing/TfrmNewProduct.h
    listing/TfrmProductsManage.cpp listing/TfrmProductsManage.h
    listing/TfrmTempItemEdit.cpp listing/TfrmTempItemEdit.h
    listing/TfrmTemplateManage.cpp listing/TfrmTemplateManage.h
    listing/VariationPanel.cpp listing/VariationPanel.h
)
