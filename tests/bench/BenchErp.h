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

// What changeBenchErp changed, in counts.
struct BenchErpChanges {
    int products = 0;
    int pictures = 0;
    int categories = 0;
};

// A shop's day between two runs, about 1% of the catalog: the price of every
// 100th product, the picture of every 500th (one in five of those), and the
// names of group 1 and of its subgroup 1.
BenchErpChanges changeBenchErp(const QStringList &params, const BenchErpSetup &setup);
