#include "SendQueues.h"

namespace SendQueues {

const QList<SendQueue> &all() {
    static const QList<SendQueue> queues{
        {QStringLiteral("AddMemberMessageRTQ"), QStringLiteral("sor_tab_ReplyMessages"),
         QStringLiteral("MessageStatus")},
        {QStringLiteral("AddMemberMessageAAQToPartner"), QStringLiteral("sor_tab_NewMessages"),
         QStringLiteral("MessageStatus")},
        {QStringLiteral("AddDisputeResponse"), QStringLiteral("sor_tab_GetDispute_Reply"), QStringLiteral("Status")},
        {QStringLiteral("Mail"), QStringLiteral("sor_tab_mailOutbox"), QStringLiteral("status")},
    };
    return queues;
}

const SendQueue *forCall(const QString &call) {
    for (const SendQueue &q : all()) {
        if (q.call == call) {
            return &q;
        }
    }
    return nullptr;
}

const SendQueue *forTable(const QString &table) {
    for (const SendQueue &q : all()) {
        if (q.table.compare(table, Qt::CaseInsensitive) == 0) {
            return &q;
        }
    }
    return nullptr;
}

} // namespace SendQueues
