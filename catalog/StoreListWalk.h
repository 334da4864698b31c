#pragma once

#include <QString>

#include <functional>

class MemTable;
class RestRequest;

// Reads one of the store's lists page by page, 100 a page, handing each page
// (the request's table) to `take`. Stops after a short page or at the page
// count the store announces (X-WP-TotalPages). `what` names the list in
// messages ("categorias").
//
// A list only partly read would make the push create again what the store
// already has, so the walk ends the run with an Error when a page is refused
// (status 300 or above), is not a list, repeats the page before it (a store
// or cache that ignores "page"), or when the list runs past 10 000 pages.
void walkStoreList(RestRequest &request, MemTable &page, const QString &what,
    const std::function<void(MemTable &)> &take);
