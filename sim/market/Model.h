/*
 * Defines the plain records the simulated marketplace stores: listings with their shipping options
 * and variations, orders, buyer questions and seller replies, disputes, best offers, feedback,
 * accounts with their stores, shipping-label packages, pictures and consent sessions. Records
 * refer to one another by string ids and user ids, not by pointers. An order, for example, names
 * its listing by itemId and its seller by userId. Listing carries the only logic here: stock,
 * renewal and status are derived from its fields against a given time instead of being stored.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A named specific with its values, used for item specifics, variation specifics and the set of
// values a listing offers per name.
struct NameValues {
    QString name;
    QStringList values;
};

// priority orders a listing's options and defaults to 1. shipTo lists destinations for the option.
struct ShippingOption {
    QString service;
    double cost = 0;
    double additionalCost = 0;
    int priority = 1;
    bool international = false;
    QStringList shipTo;
};

// One purchasable combination of a multi-variation listing. Its stock counts in Listing::available
// in place of the listing's own quantity.
struct Variation {
    QString sku;
    double startPrice = 0;
    int quantity = 0;
    int quantitySold = 0;
    QList<NameValues> specifics; // one value per name
};

// Maps each value of the specific named specificName to the picture addresses shown for that
// value.
struct VariationPictures {
    QString specificName;
    QMap<QString, QStringList> urlsByValue;
};

// One listing keyed by itemId. seller is the owning account's userId.
struct Listing {
    QString itemId;
    QString seller;
    int siteId = 0;
    QString listingType = QStringLiteral("FixedPriceItem"); // or Chinese (auction)
    QString title;
    QString subTitle;
    QString description;
    QString sku;
    QString categoryId;
    QString category2Id;
    QString storeCategoryId;
    QString storeCategory2Id;
    QString currency;
    QString country;
    QString location;
    QString postalCode;
    // The price fields hold amounts in the listing's currency. Loaded orders take currentPrice as
    // their default unit price.
    double startPrice = 0;
    double buyItNowPrice = 0;
    double reservePrice = 0;
    double currentPrice = 0;
    // Ignored by available() whenever variations is non-empty.
    int quantity = 1;
    int quantitySold = 0;
    int bidCount = 0;
    int hitCount = 0;
    int watchCount = 0;
    int lotSize = 0;
    // The value "GTC" enables the 30-day renewal in currentEnd. Other values keep endTime fixed.
    QString duration;
    QDateTime startTime;
    // An invalid endTime makes status() report the listing as over.
    QDateTime endTime;
    // Once set, the listing is over whatever its end time or stock.
    bool endedEarly = false;
    QString endingReason;
    QStringList paymentMethods;
    QString payPalEmail;
    bool autoPay = false;
    QString hitCounter;
    int dispatchTimeMax = 0;
    QString conditionId;
    QStringList pictureUrls;
    QString galleryUrl;
    QString uuid; // the seller's own guard against listing one item twice
    QString shippingType = QStringLiteral("Flat");
    QList<ShippingOption> shipping;
    QStringList excludeShipTo;
    QMap<QString, QString> returnPolicy;
    QList<NameValues> itemSpecifics;
    QList<Variation> variations;
    // The per-name union of the variations' values. The loader derives it when the input omits it.
    QList<NameValues> variationSpecificsSet;
    // Left empty when the listing has no per-value pictures.
    std::optional<VariationPictures> variationPictures;
    bool bestOfferEnabled = false;
    double bestOfferAutoAccept = 0;
    double bestOfferMinimum = 0;
    bool privateListing = false;
    // The listing this one was relisted from and the listing it was relisted as, each by itemId.
    QString relistParentId;
    QString relistedAsId;
    double listingFee = 0;

    bool isAuction() const { return listingType == QLatin1String("Chinese"); }
    // Never negative: sold counts above the listed quantity clamp to zero.
    int available() const;
    // Good 'Til Cancelled listings renew every 30 days while they have stock; others end at endTime.
    QDateTime currentEnd(const QDateTime &now) const;
    // Active, Completed (ended with sales) or Ended.
    QString status(const QDateTime &now) const;
    // Compares the string from status(), so it must stay in step with the literal "Active" used
    // there.
    bool isActive(const QDateTime &now) const { return status(now) == QLatin1String("Active"); }
};

struct Address {
    QString name;
    QString street1;
    QString street2;
    QString city;
    QString state;
    QString country; // code
    QString phone;
    QString postalCode;
};

// An order line is found by seller, itemId and transactionId together, or by its PayPal
// externalTransactionId.
struct Order {
    QString transactionId;
    QString itemId;
    QString orderId;
    QString seller;
    QString buyer;
    QString buyerEmail;
    QString buyerFirstName;
    QString buyerLastName;
    Address address;
    int quantity = 1;
    double price = 0;
    double amountPaid = 0;
    QString currency;
    QDateTime created;
    // An invalid paidTime means unpaid. isPaid() relies on this, and the loader clears it for
    // pending payments.
    QDateTime paidTime;
    QDateTime shippedTime;
    QDateTime lastModified;
    QString checkoutStatus = QStringLiteral("CheckoutComplete");
    QString paymentStatus = QStringLiteral("NoPaymentFailure");
    QString completeStatus = QStringLiteral("Complete");
    QString paymentMethod = QStringLiteral("PayPal");
    QString shippingService;
    double shippingCost = 0;
    QString checkoutMessage;
    QString variationSku;
    QList<NameValues> variationSpecifics;
    // Empty for orders with no PayPal payment, paid or pending.
    QString externalTransactionId;
    QString payPalStatus = QStringLiteral("Completed"); // Completed, Pending, Refunded, ...
    QString payPalPendingReason;
    QString payPalNote;
    QString payerId;
    // Numbered per seller. The next free number is one above the seller's highest, and never below
    // 101.
    int salesRecordNumber = 0;
    double finalValueFee = 0;
    QString trackingNumber;
    QString carrier;
    bool feedbackLeft = false;
    QString invoiceInstructions;
    QDateTime invoiceSent;
    bool bestOfferSale = false;

    bool isPaid() const { return paidTime.isValid(); }
};

// A buyer's message to a seller, found by seller and messageId.
struct MemberMessage {
    QString messageId;
    QString itemId;
    QString seller;
    QString sender;
    QString senderEmail;
    QString subject;
    QString body;
    QString messageType = QStringLiteral("AskSellerQuestion");
    QString questionType = QStringLiteral("General");
    QString status = QStringLiteral("Unanswered");
    QString response;
    bool displayToPublic = false;
    QDateTime created;
    QDateTime modified;
};

// Messages the seller sent: answers (RTQ) and messages to a buyer (AAQ).
struct SentMessage {
    QString messageId;
    QString seller;
    QString itemId;
    QString recipient;
    QString subject;
    QString body;
    QString questionType;
    QString parentMessageId;
    QString callName;
    QDateTime created;
};

struct DisputeMessage {
    QString messageId;
    QString source; // Buyer, Seller, eBay
    QString text;
    QDateTime created;
};

// Found by seller and disputeId. transactionId and itemId tie it to an order line.
struct Dispute {
    QString disputeId;
    QString seller;
    QString buyer;
    QString itemId;
    QString transactionId;
    QString recordType = QStringLiteral("UnpaidItem"); // or ItemNotReceived
    QString state;
    QString status;
    QString reason;
    QString explanation;
    QString creditEligibility = QStringLiteral("InEligible");
    bool awaitingSeller = false;
    bool closed = false;
    QDateTime created;
    QDateTime modified;
    QList<DisputeMessage> messages;
};

// A buyer's offer on a listing, found by seller and offerId.
struct BestOffer {
    QString offerId;
    QString itemId;
    QString seller;
    QString buyer;
    QString buyerEmail;
    int buyerFeedback = 0;
    QString buyerPostalCode;
    double price = 0;
    int quantity = 1;
    QString status = QStringLiteral("Pending"); // Pending, Accepted, Declined, Countered, Expired
    QString buyerMessage;
    QString sellerResponse;
    double counterPrice = 0;
    int counterQuantity = 0;
    QDateTime created;
    QDateTime expiration;
};

// feedbackId is drawn from the "feedback" id sequence, which skips ids already present in this
// list.
struct Feedback {
    QString feedbackId;
    QString seller; // the account the feedback belongs to
    QString itemId;
    QString transactionId;
    QString commentingUser;
    QString targetUser;
    QString role; // role of the account in the sale: Seller (received from buyer) or Buyer
    QString type; // Positive, Neutral, Negative
    QString text;
    QString itemTitle;
    double itemPrice = 0;
    QString currency;
    bool left = false; // true: left by the seller for the buyer
    QDateTime time;
};

// Categories nest through children to any depth.
struct StoreCategory {
    qint64 id = 0;
    QString name;
    int order = 0;
    QList<StoreCategory> children;
};

struct Store {
    QString name;
    QString description;
    QString subscription = QStringLiteral("Basic");
    QList<StoreCategory> categories;
};

struct PayPalAccount {
    QString email;
    QString apiUser;
    QString apiPassword;
    QString apiSignature;
};

// A seller account. Lookups match userId case-insensitively, and match a token against token and
// olderTokens.
struct Account {
    QString userId;
    QString password;
    QString token;
    QStringList olderTokens; // still valid: a new consent does not revoke earlier tokens
    bool tokenExpired = false;
    int siteId = 0;
    QString email;
    int feedbackScore = 0;
    QDateTime registered;
    PayPalAccount payPal;
    std::optional<Store> store;
    int freeListings = 0; // listings without insertion fee left this month
};

// A package of the APAC shipping-label service: one per order line it was asked for.
struct LabelPackage {
    QString trackCode;
    QString seller;
    QString itemId;
    QString transactionId;
    QString countryCode;
    QDateTime created;
    bool confirmed = false;
};

// Stored both in the state's pictures map by id and, for hosted images, by address path.
struct Picture {
    QString id;
    QString seller;
    QByteArray bytes;
    QString format; // JPG, PNG, GIF, BMP, TIF, WEBP
    QString contentType;
    int width = 0;
    int height = 0;
    QDateTime created;
};

// Kept in the state's sessions map. An empty user means consent has not been given yet.
struct AuthSession {
    QString sessionId;
    QString ruName;
    QString user; // set once the seller consented
    QDateTime created;
};
