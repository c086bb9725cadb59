/*
 * Runs an httplib server on a background thread that sends every GET and POST to Dispatch, which
 * counts the request, keeps its headers and runs the handler registered for that exact path. The
 * logger hook RecordAnswer counts finished answers and keeps their headers. One mutex guards the
 * path table and stopping_. The condition variable wakes LastResponseHeader when answers catch up
 * with requests, and it wakes Pause when the destructor sets stopping_.
 */
#include "support/http_test_server.h"

#include <stdexcept>
#include <utility>

namespace kestrova::test {
namespace {

// An absent header gives an empty string, the same as a header with an empty value.
std::string HeaderValue(const httplib::Headers& headers, const std::string& name) {
    // httplib::Headers compares names without regard to case.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

}  // namespace

HttpTestServer::HttpTestServer() {
    const httplib::Server::Handler dispatch = [this](const httplib::Request& request,
                                                     httplib::Response& response) {
        Dispatch(request, response);
    };
    // The pattern ".*" routes every path to Dispatch, so unregistered paths are still counted
    // there before getting 404.
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    server_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        RecordAnswer(request, response);
    });
    // An idle keep-alive connection holds a server thread, and with it the destructor, until
    // this runs out.
    server_.set_keep_alive_timeout(1);

    // bind_to_any_port returns the chosen port, or a value below 1 when binding fails.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Connections would wait in the listen queue anyway; waiting here keeps a failed start from
    // looking like a slow server.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // After five seconds the constructor returns even if the server has not come up.
    while (!server_.is_running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpTestServer::~HttpTestServer() {
    {
        // stopping_ is set under the mutex before notifying, so a Pause checking its predicate
        // cannot miss the wake-up, and waiting handlers finish before stop and join.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Serve(const std::string& path, int status, std::string body,
                           std::string contentType) {
    Handle(path, [status, body = std::move(body), contentType = std::move(contentType)](
                     const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

void HttpTestServer::Redirect(const std::string& path, const std::string& location, int status) {
    Handle(path, [location, status](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(location, status);
    });
}

void HttpTestServer::ServeInPieces(const std::string& path, std::string piece, int count,
                                   std::chrono::milliseconds interval, std::string contentType) {
    Handle(path,
           [this, piece = std::move(piece), count, interval, contentType = std::move(contentType)](
               const httplib::Request&, httplib::Response& response) {
               // Example: piece "ab" and count 3 give total 6; the provider is called at offsets
               // 0, 2 and 4, writing a piece each time, and at 6 it ends the stream.
               const std::size_t total = piece.size() * static_cast<std::size_t>(count);
               response.set_chunked_content_provider(
                   contentType,
                   [this, piece, total, interval](std::size_t offset, httplib::DataSink& sink) {
                       if (offset >= total) {
                           sink.done();
                           return true;
                       }
                       // No pause comes before the first piece; a Pause cut short by the
                       // destructor returns false, which aborts the answer.
                       if (offset > 0 && interval.count() > 0 && !Pause(interval)) {
                           return false;
                       }
                       // False once the client has gone away; that ends the answer.
                       return sink.write(piece.data(), piece.size());
                   });
           });
}

void HttpTestServer::ServeNothing(const std::string& path) {
    Handle(path, [this](const httplib::Request&, httplib::Response& response) {
        // Sleeps an hour or until destruction begins; the 503 is only reached after Pause returns.
        Pause(std::chrono::hours(1));
        response.status = 503;
    });
}

void HttpTestServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering again replaces the path's handler but keeps its counts and last headers.
    paths_[path].Answer = std::move(handler);
}

int HttpTestServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = paths_.find(path);
    return found == paths_.end() ? 0 : found->second.Requests;
}

std::string HttpTestServer::LastRequestHeader(const std::string& path,
                                              const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = paths_.find(path);
    return found == paths_.end() ? std::string() : HeaderValue(found->second.LastRequest, name);
}

std::string HttpTestServer::LastResponseHeader(const std::string& path,
                                               const std::string& name) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The client may have read the whole answer before the server thread got round to
    // recording it.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] {
        const auto found = paths_.find(path);
        return stopping_ || found == paths_.end() ||
               found->second.Answered >= found->second.Requests;
    });
    const auto found = paths_.find(path);
    return found == paths_.end() ? std::string() : HeaderValue(found->second.LastResponse, name);
}

bool HttpTestServer::Pause(std::chrono::milliseconds duration) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for with a predicate returns the predicate's value, so the result is false exactly when
    // stopping_ cut the sleep short.
    return !changed_.wait_for(lock, duration, [this] { return stopping_; });
}

void HttpTestServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        PathState& state = paths_[request.path];
        ++state.Requests;
        state.LastRequest = request.headers;
        // The handler is copied out and run after the lock is released, so a handler can sleep in
        // Pause or call other members without blocking them.
        answer = state.Answer;
    }
    if (answer) {
        answer(request, response);
    } else {
        response.status = 404;
        response.set_content("Not Found", "text/plain");
    }
}

void HttpTestServer::RecordAnswer(const httplib::Request& request,
                                  const httplib::Response& response) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        PathState& state = paths_[request.path];
        ++state.Answered;
        state.LastResponse = response.headers;
    }
    changed_.notify_all();
}

}  // namespace kestrova::test
