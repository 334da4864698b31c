/*
 * Sets up each named store request once: its method, resource path and response, and the query
 * parameters it starts with. Calls that send a body get an empty body slot. Longer deadlines and
 * resend rules are set where the defaults do not fit, and the shared protocol-error handler is
 * attached.
 */
#include "exchange/store/StoreObjects.h"

namespace {
const QString categories = QStringLiteral("wp-json/wc/v3/products/categories");
const QString products = QStringLiteral("wp-json/wc/v3/products");
// Every body slot carries this name, and setParam looks it up when a body is filled in before a
// call.
const QString body = QStringLiteral("body");

void addQuery(RestRequest &request, const QString &name, const QString &value)
{
    request.addParam(name, value, ParamKind::Query);
}

void addBody(RestRequest &request, const QString &json = {})
{
    request.addParam(body, json, ParamKind::Body);
}
} // namespace

// Most calls that send a body share rspProductImage, so each one's answer replaces the last and
// rebuilds cdsProductImage.
StoreObjects::StoreObjects(const RestRequest::ProtocolErrorHandler &onProtocolError)
    : rqsCategories(restClient, RestMethod::Get, categories, rspCategories)
    , rqsCategoriesCreate(restClient, RestMethod::Post, categories, rspProductImage)
    , rqsCategoriesUpdate(restClient, RestMethod::Put, categories, rspProductImage)
    , rqsProducts(restClient, RestMethod::Get, products, rspProducts)
    , rqsProductImage(
          restClient, RestMethod::Post, QStringLiteral("wp-json/wc/v2/media"), rspProductImage)
    , rqsProductsBatch(restClient, RestMethod::Put, QStringLiteral("wp-json/wc/v3/products/batch"),
          rspProductImage)
    , rqsOrder(restClient, RestMethod::Get, QStringLiteral("wp-json/wc/v3/orders"), rpsOrder)
    , rqsOrderUpdate(
          restClient, RestMethod::Post, QStringLiteral("wp-json/wc/v3/orders"), rspProductImage)
    , rqsProductsCreate(restClient, RestMethod::Post, products, rspProductImage)
    , rqsProductsUpdate(restClient, RestMethod::Put, products, rspProductImage)
{
    addQuery(rqsCategories, QStringLiteral("per_page"), QStringLiteral("100"));
    addQuery(rqsCategories, QStringLiteral("page"), QStringLiteral("1"));
    // The indexes need only these; a whole product is some 2 kB of answer.
    addQuery(rqsCategories, QStringLiteral("_fields"), QStringLiteral("id,slug"));
    addQuery(rqsProducts, QStringLiteral("per_page"), QStringLiteral("100"));
    addQuery(rqsProducts, QStringLiteral("page"), QStringLiteral("1"));
    addQuery(rqsProducts, QStringLiteral("_fields"), QStringLiteral("id,sku"));
    // Both statuses travel in one value, sent as pending%2Cprocessing.
    addQuery(rqsOrder, QStringLiteral("status"), QStringLiteral("pending,processing"));
    addQuery(rqsOrder, QStringLiteral("per_page"), QStringLiteral("100"));
    addBody(rqsCategoriesCreate);
    addBody(rqsCategoriesUpdate);
    // rqsProductImage keeps POST's Resend::Never, so an upload goes again only while the store is
    // busy.
    addBody(rqsProductImage);
    addBody(rqsProductsBatch);
    addBody(rqsOrderUpdate, QStringLiteral("{\"status\": \"on-hold\"}"));
    addBody(rqsProductsCreate);
    addBody(rqsProductsUpdate);
    // A picture or 99 products take a while to send and for the store to take in.
    rqsProductImage.setDeadline(CallDeadline::Long);
    rqsProductsBatch.setDeadline(CallDeadline::Long);
    // Putting an order on hold twice leaves it on hold.
    rqsOrderUpdate.setResend(Resend::Safe);
    // A PUT defaults to Safe, but a batch that creates products would create them twice.
    rqsProductsBatch.setResend(Resend::UnlessItCreates);

    // Each request gets its own copy of the handler.
    for (RestRequest *request :
        { &rqsCategories, &rqsCategoriesCreate, &rqsCategoriesUpdate, &rqsProducts,
            &rqsProductImage, &rqsProductsBatch, &rqsOrder, &rqsOrderUpdate, &rqsProductsCreate })
        request->setProtocolErrorHandler(onProtocolError);
}
