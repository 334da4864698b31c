#pragma once

#include <QString>

// An id the store answered with, as it goes back to the store. A store, a
// plugin or a cache in front of it may answer anything; an id must not change
// the address or the body it is put into.

// The bare number when the id is a plain integer, else the id as a JSON string.
QString storeIdJson(const QString &id);

// Percent-encoded, for a path segment of a URL.
QString storeIdPath(const QString &id);
