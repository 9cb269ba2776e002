/*
 * Talks to the shipping label web service over SOAP: it adds a package for an order, confirms one
 * by track code, and looks one up by item and transaction. Each call builds its envelope through
 * Envelope and posts it through call(). call() saves the request and the answer as files, then
 * sorts the result into answered, not sent or uncertain. Settings come from the EUB section of the
 * config file, read once when the client is built; the two label addresses come from EubSettings
 * for each package.
 */
#include "LabelClient.h"

#include "engine/CallFiles.h"
#include "engine/EngineSettings.h"
#include "net/AnswerLimits.h"
#include "settings/IniFile.h"

#include <QDomDocument>

namespace {

const QString SoapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The request's DOM: the operation element and its ...Request below the SOAP body.
class Envelope {
public:
    // Builds the envelope, the body, the operation element and the <operation>Request element
    // inside it; every later field goes below that request element.
    Envelope(const QString &ns, const QString &operation) : m_ns(ns) {
        m_doc.appendChild(m_doc.createProcessingInstruction(QStringLiteral("xml"),
                                                            QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
        QDomElement envelope = m_doc.createElementNS(SoapNs, QStringLiteral("soap:Envelope"));
        m_doc.appendChild(envelope);
        QDomElement body = m_doc.createElementNS(SoapNs, QStringLiteral("soap:Body"));
        envelope.appendChild(body);
        QDomElement op = m_doc.createElementNS(ns, operation);
        body.appendChild(op);
        m_request = m_doc.createElementNS(ns, operation + QStringLiteral("Request"));
        op.appendChild(m_request);
    }
    QDomElement request() const { return m_request; }
    // A null text leaves the element with no text node, while an empty but non-null text adds an
    // empty one. The element is appended to parent and returned, so callers can nest further.
    QDomElement add(QDomElement parent, const QString &name, const QString &text = QString()) {
        QDomElement e = m_doc.createElementNS(m_ns, name);
        if (!text.isNull()) {
            e.appendChild(m_doc.createTextNode(text));
        }
        parent.appendChild(e);
        return e;
    }
    // Every operation starts with these four fields, in this order.
    void base(const LabelClient::Settings &s, const QString &seller) {
        add(m_request, QStringLiteral("Version"), QStringLiteral("2.0.0"));
        add(m_request, QStringLiteral("APIDevUserID"), s.devUserId);
        add(m_request, QStringLiteral("APIPassword"), s.password);
        add(m_request, QStringLiteral("APISellerUserID"), seller);
    }
    // No indentation is added, so the bytes saved and sent carry no extra whitespace.
    QByteArray bytes() const { return m_doc.toByteArray(-1); }

private:
    QString m_ns;
    QDomDocument m_doc;
    QDomElement m_request;
};

QString column(const QSqlRecord &r, const char *name) {
    // A column missing from the record reads as empty text.
    return r.value(QLatin1String(name)).toString();
}

QString money(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // "12.5" gives "12.50"; empty or unparsable text gives "0.00".
    return QString::number(ok ? v : 0.0, 'f', 2);
}

QDomElement firstElement(const QDomNode &parent, const QString &localName) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Only direct children are searched, and the first match wins. The local name matches
        // whatever prefix the answer uses; the tag name matches an element without a namespace.
        if (e.localName() == localName || e.tagName() == localName) {
            return e;
        }
    }
    return {};
}

} // namespace

LabelClient::Settings LabelClient::Settings::read(const ProgramHome &home) {
    IniFile ini(home.configFile());
    ini.load();
    const QString section = QStringLiteral("EUB");
    // Each key missing from the EUB section takes the default given here.
    return {ini.value(section, QStringLiteral("Endpoint"),
                      QStringLiteral("https://shippingapi.ebay.cn/production/v2/orderservice.asmx")),
            ini.value(section, QStringLiteral("Namespace"), QStringLiteral("http://shippingapi.ebay.cn/")),
            ini.value(section, QStringLiteral("APIDevUserID"), QStringLiteral("sorvane")),
            ini.value(section, QStringLiteral("APIPassword"),
                      QStringLiteral("QZ52R7KD0V3MBT9WX4HNF6L1SG8YCE2UJA5PDK7RZ0VQ3NXB6MTF1YH9W8302744"))};
}

LabelClient::LabelClient(const ProgramHome &home)
    : m_home(home), m_settings(Settings::read(home)), m_http(readNetworkOptions(home)) {}

QString LabelClient::customsTitle(const QString &title) {
    // The code page takes one byte for ASCII and two for a Chinese character (four for the rare ones).
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < title.size();) {
        // A surrogate pair is taken whole; a high surrogate at the very end stands alone with
        // width 1.
        const int width = title.at(i).isHighSurrogate() && i + 1 < title.size() ? 2 : 1;
        const int cost = width == 2 ? 4 : title.at(i).unicode() < 0x80 ? 1 : 2;
        // The loop stops at the first character that would pass 20 bytes, rather than skipping it
        // for a shorter one. Example: "ABC" followed by ten Chinese characters keeps "ABC" and
        // eight of them, 19 bytes.
        if (bytes + cost > 20) {
            break;
        }
        out += title.mid(i, width);
        bytes += cost;
        i += width;
    }
    return out;
}

LabelClient::Result LabelClient::addPackage(const QSqlRecord &order, const EubSettings &eub, const QDate &today) {
    Envelope env(m_settings.ns, QStringLiteral("AddAPACShippingPackage"));
    env.base(m_settings, column(order, "account_name"));
    QDomElement detail = env.add(env.request(), QStringLiteral("OrderDetail"));
    // Each address is a child of OrderDetail holding one element per field, in the order listed.
    const auto address = [&](const QString &name, const EubSettings::Address &a, bool pickUp) {
        QDomElement e = env.add(detail, name);
        const QList<QPair<QString, QString>> fields =
            pickUp ? QList<QPair<QString, QString>>{{"Email", a.email},       {"Country", a.country},
                                                    {"Province", a.province}, {"City", a.city},
                                                    {"District", a.district}, {"Street", a.street},
                                                    {"Postcode", a.postcode}, {"Contact", a.contact},
                                                    {"Mobile", a.mobile},     {"Phone", a.phone}}
                   : QList<QPair<QString, QString>>{
                         {"Contact", a.contact}, {"Street", a.street},     {"District", a.district},
                         {"City", a.city},       {"Province", a.province}, {"Postcode", a.postcode},
                         {"Country", a.country}, {"Email", a.email},       {"Mobile", a.mobile}};
        for (const auto &f : fields) {
            env.add(e, f.first, f.second);
        }
    };
    address(QStringLiteral("PickUpAddress"), eub.pickUp, true);
    address(QStringLiteral("ShipFromAddress"), eub.shipFrom, false);
    QDomElement to = env.add(detail, QStringLiteral("ShipToAddress"));
    env.add(to, QStringLiteral("Email"), column(order, "Email"));
    env.add(to, QStringLiteral("Contact"), column(order, "Name1"));
    // The three street lines are joined with single spaces, so empty lines leave extra spaces.
    env.add(to, QStringLiteral("Street"),
            column(order, "Street1") + u' ' + column(order, "Street2") + u' ' + column(order, "Street3"));
    env.add(to, QStringLiteral("City"), column(order, "CityName"));
    env.add(to, QStringLiteral("Province"), column(order, "StateOrProvince"));
    env.add(to, QStringLiteral("Postcode"), column(order, "PostalCode"));
    env.add(to, QStringLiteral("Country"), column(order, "Country"));
    env.add(to, QStringLiteral("CountryCode"),
            column(order, "Country").trimmed() == QLatin1String("Australia") ? QStringLiteral("AU")
                                                                             : QStringLiteral("US"));
    QDomElement item = env.add(env.add(detail, QStringLiteral("ItemList")), QStringLiteral("Item"));
    bool ok = false;
    const int record = column(order, "salesrecordnum").trimmed().toInt(&ok);
    // Midnight of the given day, in ISO form, serves as both the payment date and the sold date.
    const QString date = today.startOfDay().toString(Qt::ISODate);
    // One formatted price fills the received amount, the sold price and the declared value.
    const QString price = money(column(order, "TransactionPrice"));
    env.add(item, QStringLiteral("EBayBuyerID"), column(order, "UserID"));
    env.add(item, QStringLiteral("EBayItemID"), column(order, "ItemID"));
    env.add(item, QStringLiteral("EBaySiteID"), QStringLiteral("0"));
    env.add(item, QStringLiteral("EBayTransactionID"), column(order, "TransactionID"));
    // A salesrecordnum that is not an integer is replaced by a fixed number.
    env.add(item, QStringLiteral("OrderSalesRecordNumber"), QString::number(ok ? record : 9856));
    env.add(item, QStringLiteral("PaymentDate"), date);
    env.add(item, QStringLiteral("PostedQTY"), QStringLiteral("1"));
    env.add(item, QStringLiteral("ReceivedAmount"), price);
    env.add(item, QStringLiteral("SalesRecordNumber"), QStringLiteral("0"));
    env.add(item, QStringLiteral("SoldDate"), date);
    env.add(item, QStringLiteral("SoldPrice"), price);
    env.add(item, QStringLiteral("SoldQTY"), QStringLiteral("1"));
    QDomElement sku = env.add(item, QStringLiteral("SKU"));
    // Both customs titles share one truncated title; the prefixes are added after the 20-byte cut.
    const QString title = customsTitle(column(order, "Title"));
    env.add(sku, QStringLiteral("Weight"), QStringLiteral("1"));
    env.add(sku, QStringLiteral("CustomsTitleCN"), QStringLiteral("礼物:") + title);
    env.add(sku, QStringLiteral("CustomsTitleEN"), QStringLiteral("GIFT:") + title);
    env.add(sku, QStringLiteral("DeclaredValue"), price);
    env.add(sku, QStringLiteral("OriginCountryName"), QStringLiteral("CHINA"));
    env.add(sku, QStringLiteral("OriginCountryCode"), QStringLiteral("CN"));
    // EMSPickUpType follows ItemList inside OrderDetail.
    env.add(detail, QStringLiteral("EMSPickUpType"), QString::number(eub.emsPickUpType));
    // Marked as changing the service's state, unlike the read-only track code lookup.
    return call(QStringLiteral("AddAPACShippingPackage"), env.bytes(), HttpClient::Effect::Changes);
}

LabelClient::Result LabelClient::confirmPackage(const QString &seller, const QString &trackCode) {
    Envelope env(m_settings.ns, QStringLiteral("ConfirmAPACShippingPackage"));
    env.base(m_settings, seller);
    env.add(env.request(), QStringLiteral("TrackCode"), trackCode);
    return call(QStringLiteral("ConfirmAPACShippingPackage"), env.bytes(), HttpClient::Effect::Changes);
}

LabelClient::Result LabelClient::findPackage(const QString &seller, const QString &itemId,
                                             const QString &transactionId) {
    Envelope env(m_settings.ns, QStringLiteral("GetAPACShippingTrackCode"));
    env.base(m_settings, seller);
    env.add(env.request(), QStringLiteral("EBayItemID"), itemId);
    env.add(env.request(), QStringLiteral("EBayTransactionID"), transactionId);
    return call(QStringLiteral("GetAPACShippingTrackCode"), env.bytes(), HttpClient::Effect::ReadOnly);
}

LabelClient::Result LabelClient::call(const QString &operation, const QByteArray &envelope, HttpClient::Effect effect) {
    const CallFiles files(m_home);
    // The request is saved before posting and the answer after, so both files exist even when the
    // call fails.
    files.save(QStringLiteral("EUB_%1_request.xml").arg(operation), envelope);
    const HttpClient::Response r = m_http.post(m_settings.endpoint,
                                               {QStringLiteral("Content-Type: text/xml; charset=utf-8"),
                                                QStringLiteral("SOAPAction: \"%1%2\"").arg(m_settings.ns, operation)},
                                               envelope, effect);
    files.save(QStringLiteral("EUB_%1_response.xml").arg(operation), r.body);
    Result result;
    // Only an HTTP status failure whose body holds a SOAP Fault element counts as a refusal.
    const bool fault = r.failure == HttpClient::Failure::Status && r.body.contains("Fault>");
    // The body limit is read from the network options again on every call.
    const QString tooBig = AnswerLimits(readNetworkOptions(m_home).maxBodyBytes).check(r.body);
    QDomDocument doc;
    if (!r.ok || !tooBig.isEmpty() || !doc.setContent(r.body, true)) {
        // The transport error comes first, then the size limit, then unparsable XML.
        result.error = !r.ok ? r.error : !tooBig.isEmpty() ? tooBig : QStringLiteral("the answer is not XML");
        // A SOAP fault is a clear no; anything else after the request left may have been done.
        result.outcome = fault || !r.requestLeft ? Result::Outcome::NotSent : Result::Outcome::Uncertain;
        return result;
    }
    const QDomElement body = firstElement(doc.documentElement(), QStringLiteral("Body"));
    // The answer must run Body, then <operation>Response, then <operation>Result; a gap anywhere
    // gives a null element.
    const QDomElement answer =
        firstElement(firstElement(body, operation + QStringLiteral("Response")), operation + QStringLiteral("Result"));
    if (answer.isNull()) {
        // The service answered, but not in the expected shape, so whether the request took effect
        // is unknown.
        result.outcome = Result::Outcome::Uncertain;
        result.error = QStringLiteral("the answer has no %1Result").arg(operation);
        return result;
    }
    result.outcome = Result::Outcome::Answered;
    const QString ack = firstElement(answer, QStringLiteral("Ack")).text().trimmed();
    // Warning counts as success; any other Ack, or none at all, does not.
    result.success = ack == QLatin1String("Success") || ack == QLatin1String("Warning");
    result.message = firstElement(answer, QStringLiteral("Message")).text().trimmed();
    // A missing Message or TrackCode gives empty text.
    result.trackCode = firstElement(answer, QStringLiteral("TrackCode")).text().trimmed();
    return result;
}
