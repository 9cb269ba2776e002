#include "CallNames.h"

#include <QStringList>

namespace CallNames {

bool isOneOf(const QString &call, std::initializer_list<const char *> names) {
    for (const char *n : names) {
        if (call == QLatin1String(n)) {
            return true;
        }
    }
    return false;
}

bool isListingCall(const QString &call) {
    return isOneOf(call, {"AddItem", "ReviseItem", "RelistItem", "VerifyAddItem", "VerifyAddFixedPriceItem",
                          "AddFixedPriceItem", "ReviseFixedPriceItem", "RelistFixedPriceItem"});
}

bool isFixedPriceCall(const QString &call) {
    return isOneOf(call,
                   {"VerifyAddFixedPriceItem", "AddFixedPriceItem", "ReviseFixedPriceItem", "RelistFixedPriceItem"});
}

bool sendsItemId(const QString &call) {
    return isOneOf(call, {"ReviseItem", "RelistItem", "ReviseFixedPriceItem", "RelistFixedPriceItem"});
}

bool createsListing(const QString &call) {
    return isOneOf(call, {"AddItem", "AddFixedPriceItem"});
}

bool isPagedDownload(const QString &call) {
    return isOneOf(call,
                   {"GetSellerTransactions", "GetMemberMessages", "GetSellerList", "GetUserDisputes", "GetBestOffers"});
}

bool isPerRecordAction(const QString &call) {
    return isOneOf(call,
                   {"CompleteSale", "LeaveFeedback", "GetItem", "AddMemberMessageRTQ", "EndItem", "EndFixedPriceItem",
                    "AddDisputeResponse", "GetFeedback", "AddMemberMessageAAQToPartner", "RespondToBestOffer"});
}

bool isFixedRequest(const QString &call) {
    return isOneOf(call, {"GetStore", "GeteBayDetails", "GetCategories", "GetCategory2CS", "GetCategorySpecifics"});
}

bool isEngineCall(const QString &call) {
    return isListingCall(call) || isPagedDownload(call) || isPerRecordAction(call) || isFixedRequest(call);
}

bool usesItemSite(const QString &call) {
    return isOneOf(call, {"AddItem", "ReviseItem", "RelistItem", "GetItem", "VerifyAddItem", "VerifyAddFixedPriceItem",
                          "AddFixedPriceItem", "ReviseFixedPriceItem", "RelistFixedPriceItem", "EndFixedPriceItem"});
}

bool carriesFees(const QString &call) {
    return isListingCall(call) || call == QLatin1String("EndFixedPriceItem");
}

bool recordsListing(const QString &call) {
    return isOneOf(call, {"AddItem", "RelistItem", "VerifyAddItem", "VerifyAddFixedPriceItem", "AddFixedPriceItem",
                          "RelistFixedPriceItem"});
}

bool recordsOrderAction(const QString &call) {
    return isOneOf(call, {"CompleteSale", "AddMemberMessageRTQ", "EndItem", "AddDisputeResponse", "EndFixedPriceItem",
                          "AddMemberMessageAAQToPartner", "LeaveFeedback", "RespondToBestOffer"});
}

} // namespace CallNames
