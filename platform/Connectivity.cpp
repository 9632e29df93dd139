#include "platform/Connectivity.h"

#include <QHostInfo>
#include <QNetworkInformation>

namespace hl {

bool isOnline(const QString& host) {
    if (QNetworkInformation::loadDefaultBackend()) {
        if (const auto* info = QNetworkInformation::instance()) {
            const auto reachability = info->reachability();
            if (reachability != QNetworkInformation::Reachability::Unknown)
                return reachability == QNetworkInformation::Reachability::Online;
        }
    }
    return QHostInfo::fromName(host).error() == QHostInfo::NoError;
}

} // namespace hl
