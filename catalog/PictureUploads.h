#pragma once

#include "exchange/store/UploadLanes.h"

#include <QString>
#include <QtGlobal>

#include <map>

// How many picture uploads a catalog run keeps under way at once:
// UploadLanes::defaultWidth unless set; 1 sends them one after the other.
int &pictureLanes();

// The picture uploads of one product push: rqsProductImage sent on lanes
// beside the job thread, which reads on meanwhile. Each upload is then taken
// in on the job thread as rqsProductImage's own answer, as if it had been
// executed there: an error answer is logged by its handler and cdsProductImage
// is rebuilt from it. The lines of the lanes' waits go to the log as the job
// thread meets them.
class PictureUploads {
public:
    PictureUploads();

    // The upload's ticket; waits while enough pictures wait for a lane.
    quint64 send(const QString &body);
    // Whether the upload's outcome is in, without waiting.
    bool arrived(quint64 ticket);
    // Waits for the upload and takes it in: the address of the picture when
    // the store took it (201 with its source_url), else empty. Raises the
    // Error of an upload that got no answer, or whose answer is not JSON.
    QString settle(quint64 ticket);

private:
    void take(UploadLanes::Event event);

    UploadLanes m_lanes;
    std::map<quint64, UploadLanes::Outcome> m_arrived;
};
