#include "ExplainerDatabase.h"

namespace zoradur {

Result<ExplainerDatabase> ExplainerDatabase::decode(const QByteArray &bytes)
{
    return json::decodeBytes<ExplainerDatabase>(bytes);
}

} // namespace zoradur
