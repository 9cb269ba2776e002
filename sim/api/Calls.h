#pragma once

class CallContext;

// The Trading API calls, one function per call family; each reads ctx.request and fills ctx.body.
namespace Calls {

void addItem(CallContext &ctx); // AddItem, AddFixedPriceItem, VerifyAddItem, VerifyAddFixedPriceItem
void reviseItem(CallContext &ctx);
void relistItem(CallContext &ctx);
void endItem(CallContext &ctx);
void getItem(CallContext &ctx);
void getSellerList(CallContext &ctx);

void getSellerTransactions(CallContext &ctx);
void completeSale(CallContext &ctx);
void leaveFeedback(CallContext &ctx);
void getFeedback(CallContext &ctx);
void sendInvoice(CallContext &ctx);

void getMemberMessages(CallContext &ctx);
void addMemberMessageRTQ(CallContext &ctx);
void addMemberMessageAAQToPartner(CallContext &ctx);

void getUserDisputes(CallContext &ctx);
void addDispute(CallContext &ctx);
void addDisputeResponse(CallContext &ctx);

void getBestOffers(CallContext &ctx);
void respondToBestOffer(CallContext &ctx);

void getCategories(CallContext &ctx);
void getCategory2CS(CallContext &ctx);
void getCategorySpecifics(CallContext &ctx);
void getStore(CallContext &ctx);
void geteBayDetails(CallContext &ctx);
void geteBayOfficialTime(CallContext &ctx);
void getProductSearchResults(CallContext &ctx);

void uploadSiteHostedPictures(CallContext &ctx);

void getSessionID(CallContext &ctx);
void fetchToken(CallContext &ctx);

} // namespace Calls
