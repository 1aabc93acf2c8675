#include "platform/store/CollectionMark.h"

#include "platform/store/StoreSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace vantrel::store {

bool isCollectionFile(const QString &path)
{
    // Only a regular file is read: a pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(72);
    static const QByteArray kSqliteMagic("SQLite format 3", 16); // with its closing zero
    return header.size() == 72 && header.startsWith(kSqliteMagic) &&
           qFromBigEndian<quint32>(header.constData() + 68) == quint32(kApplicationId);
}

} // namespace vantrel::store
