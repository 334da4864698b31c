#pragma once

class RestRequest;

// Writes a store request's error answer to the log in five lines: a heading,
// the resource, "Request: ", the first parameter (the body, for the calls
// that send one) and the whole answer. A request without parameters still
// gets its fourth line, with empty name and value. Each value longer than
// 2 000 characters is cut there and followed by "… (N caracteres)", N being
// its full length.
void requestHTTPProtocolError(const RestRequest &sender);
