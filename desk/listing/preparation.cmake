# The windows that complete and move listings: shipping profiles, return policies, the category
# pickers, pre-listing, schedules and the catalogue search.
target_sources(sorvane_desk PRIVATE
    listing/ItemPickers.cpp listing/ItemPickers.h
    listing/ListingRouter.cpp listing/ListingRouter.h
    listing/ProfileWindow.cpp listing/ProfileWindow.h
    listing/ReferenceDownload.cpp listing/ReferenceDownload.h
    listing/TfrmCategories.cpp listing/TfrmCategories.h
    listing/TfrmDomesticShipping.cpp listing/TfrmDomesticShipping.h
    listing/TfrmPreAddItemLists.cpp listing/TfrmPreAddItemLists.h
    listing/TfrmReturnPolicy.cpp listing/TfrmReturnPolicy.h
    listing/TfrmStoreCategory.cpp listing/TfrmStoreCategory.h
    listing/TfrmTimeItem.cpp listing/TfrmTimeItem.h
    listing/TfrmeBayCatalog.cpp listing/TfrmeBayCatalog.h
)
