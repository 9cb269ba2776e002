#pragma once

#include <QDomDocument>
#include <QString>

// What happens to an acknowledged answer: its records are stored, and the records the call acted
// on are brought up to date.
class ResponseHandler {
public:
    virtual ~ResponseHandler() = default;

    // Stores what the answer of the call carries; false when nothing could be stored.
    virtual bool ImportResponse(const QString &callName, const QDomDocument &response, const QString &key) = 0;
    virtual void RecordListing(const QString &callName, const QString &itemId, const QString &key) = 0;
    virtual void RecordListingTimes(const QString &viewItemUrl, const QString &startTime, const QString &key,
                                    const QString &timeLeft, const QString &endTime) = 0;
    virtual void RecordOrderAction(const QString &callName, const QString &key) = 0;
    // A download's last page is done (or the download stopped): what its pages still have running
    // (the PayPal lookups) is waited for and stored.
    virtual void FinishPages() = 0;
};

