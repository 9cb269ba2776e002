// A PayPal NVP answer: the parser, and the fields the lookup of a transaction reads.

#include "FuzzSupport.h"
#include "import/NvpAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSupport::start();
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const NvpAnswer answer(body);
    for (const char *name : {"ACK", "AMT", "EMAIL", "PAYMENTSTATUS", "L_ERRORCODE0", "L_LONGMESSAGE0"}) {
        bool ok = false;
        answer.value(QLatin1String(name), &ok);
        answer.contains(QLatin1String(name));
    }
    QString decoded;
    NvpAnswer::UrlDecode(body, &decoded);
    return 0;
}
