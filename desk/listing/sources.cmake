# The listing windows: item editors and what they are made of.
target_sources(sorvane_desk PRIVATE
    listing/ItemDescriptionPage.cpp listing/ItemDescriptionPage.h
    listing/ItemPage.cpp listing/ItemPage.h
    listing/PictureBox.cpp listing/PictureBox.h
    listing/PictureLoader.cpp listing/PictureLoader.h
    listing/TfrmEBayItemEdit.cpp listing/TfrmEBayItemEdit.h
    listing/TfrmItemEdit.cpp listing/TfrmItemEdit.h
    listing/TfrmTempItemEdit.cpp listing/TfrmTempItemEdit.h
)
