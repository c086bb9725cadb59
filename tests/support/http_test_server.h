#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kestrova::test {

// An HTTP server on 127.0.0.1, at a port the system chooses, that answers from background
// threads for the life of the object. Paths are matched exactly (the query is not part of the
// path); paths nobody registered get 404. All members may be called from any thread, also
// while requests are being answered.
class HttpTestServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Throws std::runtime_error when no port can be bound.
    HttpTestServer();
    // Wakes handlers waiting in Pause, closes the connections and joins all server threads.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path, which should begin with "/".
    std::string Url(const std::string& path) const;

    // GET path answers with this status and body.
    void Serve(const std::string& path, int status, std::string body,
               std::string contentType = "application/xml");
    // GET path answers with a redirect to location (a path or a whole address).
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    // GET path sends piece count times in chunked encoding (so without Content-Length),
    // pausing interval between pieces.
    void ServeInPieces(const std::string& path, std::string piece, int count,
                       std::chrono::milliseconds interval,
                       std::string contentType = "application/xml");
    // GET path never answers: not a single byte comes back until the server is destroyed.
    void ServeNothing(const std::string& path);
    // GET and POST for path run handler on a server thread. A handler that waits should use
    // Pause, so that it cannot hold up the destructor.
    void Handle(const std::string& path, Handler handler);

    // How many requests for path arrived so far.
    int RequestCount(const std::string& path) const;
    // A header of the latest request for path; "" when there was none.
    std::string LastRequestHeader(const std::string& path, const std::string& name) const;
    // A header of the answer to the latest request for path as it went out, that is after the
    // server compressed the body. Waits (up to 5 s) until that answer has been sent.
    std::string LastResponseHeader(const std::string& path, const std::string& name) const;

    // Sleeps for duration; returns false at once when the server is being destroyed.
    bool Pause(std::chrono::milliseconds duration) const;

  private:
    struct PathState {
        Handler Answer;
        int Requests = 0;
        int Answered = 0;
        httplib::Headers LastRequest;
        httplib::Headers LastResponse;
    };

    void Dispatch(const httplib::Request& request, httplib::Response& response);
    void RecordAnswer(const httplib::Request& request, const httplib::Response& response);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, PathState> paths_;
};

}  // namespace kestrova::test
