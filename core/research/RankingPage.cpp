#include "RankingPage.h"

#include <QUrl>

namespace RankingPage {

namespace {

// The address as an attribute value, or empty when it is not a web address.
QString webAddress(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
}

QString cell(const QString &content) {
    return QStringLiteral("<td>%1</td>").arg(content);
}

} // namespace

QString html(const QList<ResearchAnswers::RankedItem> &items) {
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
                                  "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\">\n<tr>") +
                   cell({}) + cell({}) + cell(QStringLiteral("价格")) + cell(QStringLiteral("卖出数")) +
                   cell(QStringLiteral("卖家")) + QStringLiteral("</tr>\n");
    for (const ResearchAnswers::RankedItem &item : items) {
        const QString picture = webAddress(item.galleryUrl);
        const QString link = webAddress(item.url);
        const QString title = item.title.toHtmlEscaped();
        page += QStringLiteral("<tr>");
        page += cell(picture.isEmpty() ? QString() : QStringLiteral("<img src=\"%1\">").arg(picture));
        page +=
            cell(link.isEmpty() ? title : QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(link, title));
        page += cell(item.currentPrice.toHtmlEscaped());
        page += cell(item.quantitySold.toHtmlEscaped());
        page += cell(item.userId.toHtmlEscaped());
        page += QStringLiteral("</tr>\n");
    }
    return page + QStringLiteral("</table>\n</body></html>\n");
}

} // namespace RankingPage
