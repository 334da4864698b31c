#pragma once

#include "exchange/convert/MemTable.h"
#include "exchange/store/OAuth1.h"
#include "exchange/store/ResponseAdapter.h"
#include "exchange/store/RestClient.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"
#include "exchange/store/StoreTables.h"

// Every store object of the system, made once and reused by every run: the
// client and its authenticator, the named requests, the responses that keep
// their answers, and the adapters that turn those answers into the tables.
// Base URL and keys are set by the settings check before each run.
//
// The protocol-error handler goes to every request that a run executes, so no
// failed store answer passes unlogged; rqsProductsUpdate, never executed,
// goes without.
class StoreObjects {
public:
    explicit StoreObjects(const RestRequest::ProtocolErrorHandler &onProtocolError);
    StoreObjects(const StoreObjects &) = delete;
    StoreObjects &operator=(const StoreObjects &) = delete;

    OAuth1Authenticator Oauth1;
    RestClient restClient { &Oauth1 };

    RestResponse rspCategories;
    RestResponse rspProducts;
    RestResponse rspProductImage; // shared by every call that sends a body
    RestResponse rpsOrder;

    MemTable cdsCategories = cdsCategoriesTable();
    MemTable cdsProductsAux = cdsProductsAuxTable();
    MemTable cdsProducts = cdsProductsTable();
    MemTable cdsProductImage = cdsProductImageTable();
    MemTable cdsOrder = cdsOrderTable();
    MemTable cdsOrderItens = cdsOrderItensTable();
    MemTable cdsBilling = cdsBillingTable();

    ResponseAdapter dsaCategories { rspCategories, cdsCategories };
    ResponseAdapter dsaProducts { rspProducts, cdsProductsAux };
    ResponseAdapter dsaProductImage { rspProductImage, cdsProductImage };
    ResponseAdapter dsaOrder { rpsOrder, cdsOrder };

    RestRequest rqsCategories;
    RestRequest rqsCategoriesCreate;
    RestRequest rqsCategoriesUpdate; // suffix: the store category's id
    RestRequest rqsProducts; // "page" set before each call
    RestRequest rqsProductImage;
    RestRequest rqsProductsBatch;
    RestRequest rqsOrder;
    RestRequest rqsOrderUpdate; // suffix: the store order's id
    RestRequest rqsProductsCreate;
    RestRequest rqsProductsUpdate;
};
