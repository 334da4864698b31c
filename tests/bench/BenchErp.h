#pragma once

#include <QString>
#include <QStringList>

// The ERP side of a benchmark: a database of company 1 with `groups` groups of
// `subgroups` subgroups and `products` web products ("1" .. "products"), each
// with a stock row and a picture of about `pictureBytes` bytes; and, in the
// working folder's "imgs", the kept copy of every second product's picture,
// as a previous run would have left it, so that half the pictures are unchanged.
struct BenchErpSetup {
    int products = 0;
    int groups = 0;
    int subgroups = 0;
    int pictureBytes = 50 * 1024;
};

// Fills the database that `params` opens.
void fillBenchErp(const QStringList &params, const BenchErpSetup &setup);
