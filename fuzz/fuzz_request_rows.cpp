// The values of an item's rows, as the seller typed them, written into a listing request the way
// ItemRequestBuilder does: the item and specifics queries' columns, a few variation rows for the
// fixed-price call, then serialisation and both rename passes. Values are the input's lines in turn.

#include "FuzzSupport.h"
#include "request/ItemRequestBuilder.h"
#include "request/ListingRequestOptions.h"
#include "request/RequestBuilder.h"
#include "request/TagRewrite.h"

#include <QDomDocument>

namespace {

class Values {
public:
    explicit Values(const QStringList &lines) : m_lines(lines) {}
    QStringList take(int count) {
        QStringList values;
        for (int i = 0; i < count; ++i) {
            values << (m_lines.isEmpty() ? QString() : m_lines.at(m_next++ % m_lines.size()));
        }
        return values;
    }

private:
    QStringList m_lines;
    int m_next = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    if (size < 1) {
        return 0;
    }
    const bool fixedPrice = data[0] & 1;
    const int variationRows = (data[0] >> 1) % 4;
    const QString call = fixedPrice ? QStringLiteral("AddFixedPriceItem") : QStringLiteral("AddItem");
    Values values(
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)).split(u'\n'));

    QDomDocument doc;
    QDomElement root = BuildRequestHeader(doc, call);
    QDomElement item = doc.createElementNS(TradingNamespace, QStringLiteral("Item"));
    root.appendChild(item);
    {
        RowWriter writer(item);
        const auto itemRows = ItemRequestBuilder::itemQuery(false);
        writer.writeItemRow(itemRows.columns, values.take(itemRows.columns.size()));
        const auto specifics = ItemRequestBuilder::specificsQuery();
        writer.writeItemRow(specifics.columns, values.take(specifics.columns.size()));
        if (fixedPrice) {
            for (const auto &query : ItemRequestBuilder::variationQueries()) {
                for (int row = 1; row <= variationRows; ++row) {
                    writer.writeVariationRow(query.columns, values.take(query.columns.size()), row);
                }
            }
        }
    }
    ListingRequestOptions options;
    options.otherPayMethodsXml = QStringLiteral("<PaymentMethods>MOCC</PaymentMethods>");
    QString text = RewriteTags(SerializeRequest(doc), options);
    if (fixedPrice) {
        text = RewriteVariationTags(text, variationRows + 1);
    }
    return 0;
}
