// Whatever parses must print to a text that parses back to the same document and prints the
// same again: an edited file of another program may lose nothing on the way through.
#include "Models/OrderedJSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zoradur::OrderedJSON;
    const auto parsed = OrderedJSON::parse(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const auto *document = std::get_if<OrderedJSON>(&parsed);
    if (!document)
        return 0;
    const QByteArray printed = document->serialized();
    const auto reparsed = OrderedJSON::parse(printed);
    const auto *again = std::get_if<OrderedJSON>(&reparsed);
    if (!again || !(*again == *document) || again->serialized() != printed)
        std::abort();
    return 0;
}
