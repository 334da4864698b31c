#pragma once

#include <QString>

// The store's site address for the client, from the settings' woo_api_base.
// Every call adds "wp-json/..." itself, but WooCommerce's documentation shows
// API addresses, so shop owners type "https://loja.com.br/wp-json/wc/v3/": an
// address whose path holds "/wp-json" is cut back to what comes before it.
QString storeSiteAddress(const QString &apiBase);
