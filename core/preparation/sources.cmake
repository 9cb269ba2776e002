# Listing preparation: shipping profiles and return policies, the category trees, pre-listing,
# schedules and the catalogue search.
target_sources(sorvane_core PRIVATE
    preparation/CatalogSearch.cpp preparation/CatalogSearch.h
    preparation/ItemSchedules.cpp preparation/ItemSchedules.h
    preparation/PreListing.cpp preparation/PreListing.h
    preparation/ProfileStore.cpp preparation/ProfileStore.h
    preparation/ScheduleTime.cpp preparation/ScheduleTime.h
    preparation/ShippingChoices.cpp preparation/ShippingChoices.h
    preparation/SiteCategories.cpp preparation/SiteCategories.h
    preparation/StoreCategories.cpp preparation/StoreCategories.h
)
