#include "AfterSaleRouter.h"

#include "aftersale/LabelRunner.h"
#include "aftersale/TfrmBestOfferCounterPrice.h"
#include "aftersale/TfrmEditOrderInfo.h"
#include "aftersale/TfrmPrintExportData.h"
#include "aftersale/TfrmReplyMessage.h"
#include "aftersale/TfrmSecondChanceOffer.h"
#include "aftersale/TfrmSendDispute.h"
#include "aftersale/TfrmSendInvoice.h"
#include "aftersale/TfrmSendRecMail.h"
#include "aftersale/TfrmSetupEmailAccount.h"
#include "aftersale/TfrmWriteComment.h"
#include "aftersale/TfrmWriteMail.h"
#include "aftersale/TfrmWriteMessage.h"
#include "aftersale/TfrmWritePUBADEMAIL.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "lists/ListKinds.h"
#include "queue/SendClaim.h"

namespace {

const QString SelectRecord = QStringLiteral("请先点中指定记录的标题");
const QString CheckRecords = QStringLiteral("请先勾选择指定的记录");

bool isReplyKind(int kind) {
    return kind == 6 || kind == 61;
}

} // namespace

AfterSaleRouter::AfterSaleRouter(AppContext &ctx, Prompter &prompter, QWidget *window)
    : QObject(window), m_ctx(ctx), m_prompter(prompter), m_window(window) {}

bool AfterSaleRouter::handles(const QString &hint, int kind) {
    static const QStringList hints{QStringLiteral("ReplyMessage"),
                                   QStringLiteral("BatchMessage"),
                                   QStringLiteral("SendInvoice"),
                                   QStringLiteral("SendDispute"),
                                   QStringLiteral("WriteComment"),
                                   QStringLiteral("CounterPrice"),
                                   QStringLiteral("SecondChanceOffer"),
                                   QStringLiteral("MarkSent"),
                                   QStringLiteral("Requeue"),
                                   QStringLiteral("EditOrder"),
                                   QStringLiteral("SETUPEMAILACCOUNT"),
                                   QStringLiteral("WRITEEMAIL"),
                                   QStringLiteral("PUBADEMAIL"),
                                   QStringLiteral("SENDEMAIL"),
                                   QStringLiteral("ExportOrder"),
                                   QStringLiteral("EUBNUM"),
                                   QStringLiteral("EUBSHIP")};
    return hints.contains(hint) || (hint == QLatin1String("ViewDetails") && isReplyKind(kind));
}

void AfterSaleRouter::openReply(qint64 localNo, int tag) {
    TfrmReplyMessage dialog(m_ctx, m_prompter, tag, localNo, m_window);
    if (dialog.exec() == QDialog::Accepted) {
        emit listChanged();
    }
}

bool AfterSaleRouter::route(const QString &hint, const Selection &s) {
    if (!handles(hint, s.kind)) {
        return false;
    }
    if (hint.endsWith(QLatin1String("EMAIL")) || hint == QLatin1String("SETUPEMAILACCOUNT")) {
        routeMail(hint, s);
        return true;
    }
    if (hint == QLatin1String("EUBNUM") || hint == QLatin1String("EUBSHIP")) {
        const QList<qint64> orders = s.checked();
        if (orders.isEmpty()) {
            m_prompter.inform(QStringLiteral("请先勾选指定的E邮宝订单"));
            return true;
        }
        LabelRunner runner(m_ctx, m_window);
        connect(&runner, &LabelRunner::logLine, this, &AfterSaleRouter::logLine);
        runner.run(hint, orders);
        if (hint == QLatin1String("EUBSHIP")) {
            emit listChanged();
        }
        return true;
    }
    if (hint == QLatin1String("ExportOrder")) {
        const QList<qint64> orders = s.checked();
        if (orders.isEmpty()) {
            m_prompter.inform(QStringLiteral("请先勾选要打印的订单"));
            return true;
        }
        TfrmPrintExportData dialog(m_ctx, m_prompter, orders, m_window);
        dialog.exec();
        return true;
    }
    const bool needsSelected = hint != QLatin1String("BatchMessage") && hint != QLatin1String("CounterPrice") &&
                               hint != QLatin1String("MarkSent") && hint != QLatin1String("Requeue") &&
                               hint != QLatin1String("EditOrder");
    if (needsSelected && s.selected < 0) {
        m_prompter.inform(hint == QLatin1String("SecondChanceOffer") ? QStringLiteral("请先点中指定商品的标题")
                                                                     : SelectRecord);
        return true;
    }
    if (hint == QLatin1String("ReplyMessage")) {
        if (s.kind == 5 || s.kind == 51) {
            openReply(s.selected, 0);
        }
    } else if (hint == QLatin1String("ViewDetails")) {
        openReply(s.selected, 1);
    } else if (hint == QLatin1String("SendInvoice")) {
        TfrmSendInvoice dialog(m_ctx, m_prompter, s.selected, m_window);
        dialog.exec();
    } else if (hint == QLatin1String("SendDispute")) {
        TfrmSendDispute dialog(m_ctx, m_prompter, s.selected, m_window);
        dialog.exec();
    } else if (hint == QLatin1String("WriteComment")) {
        TfrmWriteComment dialog(m_ctx, m_prompter, s.selected, m_window);
        if (dialog.exec() == QDialog::Accepted) {
            emit listChanged();
        }
    } else if (hint == QLatin1String("SecondChanceOffer")) {
        TfrmSecondChanceOffer dialog(m_ctx, m_prompter, s.selected, m_window);
        dialog.exec();
    } else if (hint == QLatin1String("MarkSent") || hint == QLatin1String("Requeue")) {
        resolveUncertain(s, hint == QLatin1String("MarkSent"));
    } else if (hint == QLatin1String("EditOrder")) {
        // Opens with nothing checked too: a carrier's tracking sheet names its own orders.
        TfrmEditOrderInfo dialog(m_ctx, m_prompter, s.checked(), s.kind == 43, m_window);
        if (dialog.exec() == QDialog::Accepted) {
            emit listChanged();
        }
    } else {
        const QList<qint64> checked = s.checked();
        if (checked.isEmpty()) {
            m_prompter.inform(CheckRecords);
            return true;
        }
        if (hint == QLatin1String("BatchMessage")) {
            TfrmWriteMessage dialog(m_ctx, m_prompter, checked, m_window);
            if (dialog.exec() == QDialog::Accepted) {
                emit listChanged();
            }
        } else {
            TfrmBestOfferCounterPrice dialog(m_ctx, m_prompter, checked, m_window);
            if (dialog.exec() == QDialog::Accepted) {
                emit listChanged();
            }
        }
    }
    return true;
}

void AfterSaleRouter::resolveUncertain(const Selection &s, bool wasSent) {
    const ListKind *kind = ListKinds::find(s.kind);
    const SendQueue *queue = kind ? SendQueues::forTable(kind->table) : nullptr;
    if (!queue) {
        return;
    }
    const QList<qint64> checked = s.checked();
    if (checked.isEmpty()) {
        m_prompter.inform(CheckRecords);
        return;
    }
    const QString question =
        wasSent ? QStringLiteral("只处理勾选记录里发送结果不确定的。\n你已经在 eBay 上核对过，它们已经发出了吗？"
                                 "\n选“是”把它们标为已发送。")
                : QStringLiteral("只处理勾选记录里发送结果不确定的。\n你已经在 eBay 上核对过，它们没有发出吗？"
                                 "\n选“是”把它们放回发送队列，下次上传时会再发送。");
    if (!m_prompter.confirm(question)) {
        return;
    }
    QString error;
    const int changed = SendClaim::resolve(m_ctx.dm().database(), *queue, checked, wasSent,
                                           SendClaim::staleAfterSeconds(m_ctx.dm().home()), &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(error));
        return;
    }
    m_prompter.inform(changed == 0 ? QStringLiteral("勾选的记录里没有发送结果不确定的。")
                      : wasSent    ? QStringLiteral("%1 条记录已标为已发送。").arg(changed)
                                   : QStringLiteral("%1 条记录已放回发送队列。").arg(changed));
    emit listChanged();
}

void AfterSaleRouter::routeMail(const QString &hint, const Selection &s) {
    if (hint == QLatin1String("SETUPEMAILACCOUNT") || hint == QLatin1String("WRITEEMAIL")) {
        if (!RequireAccount(m_ctx, s.accountChoice, m_prompter)) {
            return;
        }
        if (hint == QLatin1String("SETUPEMAILACCOUNT")) {
            TfrmSetupEmailAccount dialog(m_ctx, m_prompter, m_window);
            dialog.exec();
        } else {
            TfrmWriteMail dialog(m_ctx, m_prompter, m_window);
            dialog.exec();
            emit listChanged();
        }
        return;
    }
    const QList<qint64> checked = s.checked();
    if (hint == QLatin1String("PUBADEMAIL")) {
        if (checked.isEmpty()) {
            m_prompter.inform(CheckRecords);
            return;
        }
        TfrmWritePUBADEMAIL dialog(m_ctx, m_prompter, checked, m_window);
        dialog.exec();
        return;
    }
    // The list shows the last row at the bottom; the walk starts there.
    QList<qint64> rows(checked.crbegin(), checked.crend());
    TfrmSendRecMail window(m_ctx, m_prompter, rows, s.kind == 111, m_window);
    window.run();
    emit listChanged();
}
