#pragma once

#include <QString>

// The call families the engine treats alike.
#include <initializer_list>

namespace CallNames {

bool isOneOf(const QString &call, std::initializer_list<const char *> names);

bool isListingCall(const QString &call);
bool isFixedPriceCall(const QString &call);
bool sendsItemId(const QString &call);
bool isPagedDownload(const QString &call);
bool isPerRecordAction(const QString &call);
bool isFixedRequest(const QString &call);
// Any call the engine can make from a record key.
bool isEngineCall(const QString &call);
// Calls sent with the site id of the item's own site.
bool usesItemSite(const QString &call);
// Calls whose answers carry the listing fees.
bool carriesFees(const QString &call);
// Calls after which the listing is recorded as listed (or its fee as estimated).
bool recordsListing(const QString &call);
// Calls that create a listing: each carries its item's UUID and is sent under a ListingClaim.
bool createsListing(const QString &call);
// Calls after which the record acted on changes state.
bool recordsOrderAction(const QString &call);

} // namespace CallNames
