#pragma once

#include "market/Clock.h"
#include "market/Model.h"

#include <QMap>

#include <mutex>

struct DeveloperKeys {
    QString devName = QStringLiteral("7c19d4e5-a2b1-4f6c-9d70-3e5a8b1c26f4");
    QString appName = QStringLiteral("Qarnevix2-b7d1-4c9a-e25f-91c3d0a6e48");
    QString certName = QStringLiteral("d2e71f0c-6b58-4e3d-a91c-0f6d2b84e9a3");
    QStringList ruNames = {QStringLiteral("Qarn_Vex-Qarnevix2-b7d1--kemtroza")};
};

struct MarketSettings {
    bool pretty = true;
    QString version = QStringLiteral("1193");
    QString build = QStringLiteral("E1193_CORE_APISELLING_19187371_R1");
    QString payPalPath = QStringLiteral("/nvp");
    int categoryCount = 18000;
    int latencyMs = 0;
};

// Everything the marketplace knows. Callers hold `mutex` while they read or change it.
class MarketState {
public:
    std::mutex mutex;
    Clock clock;
    // The instant seeds are read against ("-3d") and content is generated from: the same on every run.
    QDateTime seedTime;
    DeveloperKeys dev;
    MarketSettings settings;

    QList<Account> accounts;
    QMap<QString, Listing> listings; // by ItemID
    QList<Order> orders;
    QList<MemberMessage> messages;
    QList<SentMessage> sent;
    QList<Dispute> disputes;
    QList<BestOffer> offers;
    QList<Feedback> feedback;
    QMap<QString, Picture> pictures;
    QList<LabelPackage> labelPackages;
    // The picture-hosting service's pictures, by the path of their address.
    QMap<QString, Picture> hostedImages;
    QMap<QString, AuthSession> sessions;
    QMap<QString, qint64> sequences;

    // Fresh identifiers in the marketplace's formats; kinds: item, transaction, message, dispute, offer,
    // feedback, picture, paypal.
    QString newId(const QString &kind);
    void clear();

    Account *accountByToken(const QString &token);
    Account *account(const QString &userId);
    Listing *listing(const QString &itemId);
    Order *order(const QString &seller, const QString &itemId, const QString &transactionId);
    Order *orderByExternalId(const QString &externalTransactionId);
    MemberMessage *message(const QString &seller, const QString &messageId);
    Dispute *dispute(const QString &seller, const QString &disputeId);
    BestOffer *offer(const QString &seller, const QString &offerId);
    int nextSalesRecord(const QString &seller) const;

private:
    static QString formatId(const QString &kind, qint64 n);
    bool idTaken(const QString &kind, const QString &id) const;
};
