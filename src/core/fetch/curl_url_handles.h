#pragma once

#include <curl/curl.h>

#include <memory>

namespace kestrova {

// libcurl's URL handles and the texts it hands out, released however a function returns.
struct CurlUrlFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;

struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

}  // namespace kestrova
