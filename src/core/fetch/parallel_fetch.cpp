#include "core/fetch/parallel_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "core/fetch/http_transfer.h"

namespace kestrova {
namespace {

constexpr int kMaxConcurrency = 32;
// Waiting on the network costs no processor time: a run over many hosts is bounded by the
// latency of its servers, not by the cores, which bound the parsing and merging instead
// (MergeThreadCount). With fewer transfers than this, feeds on many slow hosts waited in
// turn while the processor idled.
constexpr int kDefaultConcurrency = 32;
// How long one wait for network activity lasts at most: the abort flag and the deadlines are
// looked at after every wait.
constexpr int kPollMs = 100;

// The host part of an address, in lower case; the whole address when it has none.
std::string HostOf(const std::string& url) {
    std::string host = url;
    CURLU* parsed = curl_url();
    if (parsed != nullptr) {
        char* part = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part != nullptr) {
            host = part;
        }
        curl_free(part);
        curl_url_cleanup(parsed);
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

// The jobs not yet started, queued per host, and which of them may start now: the first
// waiting job of every host below its limit, in job order. Every address is parsed once, and
// finding the next job to start costs the same whether ten or twenty thousand jobs wait for
// a host that is busy; walking and parsing the waiting jobs on every pass made a run over
// thousands of feeds on one host cost their number squared.
class WaitingJobs {
  public:
    WaitingJobs(const std::vector<FetchJob>& jobs, int perHost) : perHost_(perHost) {
        std::map<std::string, std::size_t> hostIds;
        hostOf_.reserve(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const auto [found, added] = hostIds.emplace(HostOf(jobs[i].Url), hosts_.size());
            if (added) {
                hosts_.emplace_back();
            }
            hostOf_.push_back(found->second);
            hosts_[found->second].Waiting.push_back(i);
        }
        for (Host& host : hosts_) {
            ready_.insert(host.Waiting.front());
        }
        waitingCount_ = jobs.size();
    }

    bool Empty() const { return waitingCount_ == 0; }

    // The next job that may start, or false when every host with waiting jobs is full.
    bool Next(std::size_t& index) {
        if (ready_.empty()) {
            return false;
        }
        index = *ready_.begin();
        ready_.erase(ready_.begin());
        Host& host = hosts_[hostOf_[index]];
        host.Waiting.pop_front();
        --waitingCount_;
        ++host.Running;
        if (host.Running < perHost_ && !host.Waiting.empty()) {
            ready_.insert(host.Waiting.front());
        }
        return true;
    }

    // Job `index` has ended: its host has a free place again.
    void Ended(std::size_t index) {
        Host& host = hosts_[hostOf_[index]];
        if (host.Running-- == perHost_ && !host.Waiting.empty()) {
            ready_.insert(host.Waiting.front());
        }
    }

    // Job `index` never ran (it was refused before its transfer began).
    void NotStarted(std::size_t index) { Ended(index); }

  private:
    struct Host {
        std::deque<std::size_t> Waiting;
        int Running = 0;
    };

    int perHost_;
    std::size_t waitingCount_ = 0;
    std::vector<std::size_t> hostOf_;
    std::vector<Host> hosts_;
    std::set<std::size_t> ready_;
};

struct ActiveTransfer {
    std::size_t Index = 0;
    std::string Body;
    HttpTransfer Transfer;
    CURL* Handle = nullptr;
};

}  // namespace

int DefaultFetchConcurrency() {
    return kDefaultConcurrency;
}

int ClampFetchConcurrency(int requested) {
    return requested <= 0 ? DefaultFetchConcurrency() : std::min(requested, kMaxConcurrency);
}

struct FetchShare::State {
    CURLSH* Share = nullptr;
    std::mutex Locks[CURL_LOCK_DATA_LAST];
};

namespace {

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<std::mutex*>(user)[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void* user) {
    static_cast<std::mutex*>(user)[data].unlock();
}

}  // namespace

FetchShare::FetchShare() : state_(std::make_unique<State>()) {
    InitCurlOnce();
    state_->Share = curl_share_init();
    if (state_->Share == nullptr) {
        return;
    }
    // One update run at a time uses the share, but runs follow each other on different
    // threads and a single-feed download may use it too: the locks keep that orderly.
    curl_share_setopt(state_->Share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(state_->Share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(state_->Share, CURLSHOPT_USERDATA, state_->Locks);
    curl_share_setopt(state_->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(state_->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(state_->Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
}

FetchShare::~FetchShare() {
    if (state_->Share != nullptr) {
        curl_share_cleanup(state_->Share);
    }
}

void* FetchShare::Handle() const {
    return state_->Share;
}

ParallelFetch::ParallelFetch(FetchLimits limits, FetchShare* share)
    : limits_(limits), share_(share) {
    limits_.Total = std::max(1, limits_.Total);
    limits_.PerHost = std::max(1, limits_.PerHost);
}

void ParallelFetch::Run(const std::vector<FetchJob>& jobs, const std::atomic<bool>& abort,
                        const Started& started, const Finished& finished) {
    InitCurlOnce();
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                &curl_multi_cleanup);
    if (!multi) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            FetchedDocument failed;
            failed.Result.Fault = DownloadFault::Other;
            failed.Result.Error = "cannot create a transfer";
            started(i);
            finished(i, std::move(failed));
        }
        return;
    }
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(limits_.PerHost));
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      static_cast<long>(limits_.Total));

    std::map<CURL*, std::unique_ptr<ActiveTransfer>> active;
    WaitingJobs waiting(jobs, limits_.PerHost);

    const auto end = [&](CURL* handle, CURLcode code) {
        const auto found = active.find(handle);
        if (found == active.end()) {
            return;
        }
        std::unique_ptr<ActiveTransfer> transfer = std::move(found->second);
        active.erase(found);
        curl_multi_remove_handle(multi.get(), handle);
        const FetchJob& job = jobs[transfer->Index];
        FetchedDocument document;
        document.Result = FinishTransfer(handle, code, transfer->Transfer, job.Options);
        if (document.Result.Status == DownloadStatus::Ok) {
            document.Body = std::move(transfer->Body);
        }
        curl_easy_cleanup(handle);
        waiting.Ended(transfer->Index);
        finished(transfer->Index, std::move(document));
    };

    const auto startWaitingJobs = [&] {
        std::size_t i = 0;
        while (static_cast<int>(active.size()) < limits_.Total && waiting.Next(i)) {
            started(i);
            CURL* handle = HasAllowedScheme(jobs[i].Url) ? curl_easy_init() : nullptr;
            if (handle == nullptr) {
                waiting.NotStarted(i);
                FetchedDocument refused;
                refused.Result = HasAllowedScheme(jobs[i].Url) ? DownloadResult{} : RefusedScheme();
                finished(i, std::move(refused));
                continue;
            }
            auto transfer = std::make_unique<ActiveTransfer>();
            transfer->Index = i;
            transfer->Handle = handle;
            std::string* body = &transfer->Body;
            PrepareTransfer(
                handle, jobs[i].Url, jobs[i].Options,
                [body](const char* data, std::size_t size) {
                    body->append(data, size);
                    return true;
                },
                transfer->Transfer);
            if (share_ != nullptr && share_->Handle() != nullptr) {
                curl_easy_setopt(handle, CURLOPT_SHARE, share_->Handle());
            }
            active.emplace(handle, std::move(transfer));
            curl_multi_add_handle(multi.get(), handle);
        }
    };

    for (;;) {
        if (abort.load()) {
            break;
        }
        startWaitingJobs();
        if (active.empty()) {
            if (waiting.Empty()) {
                return;
            }
            continue;  // every job ended at once; start the next ones
        }
        const std::size_t before = active.size();
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE) {
                end(message->easy_handle, message->data.result);
            }
        }
        // Also a transfer whose connection is silent ends on time: libcurl calls back into a
        // transfer only when it has something to do for it.
        std::vector<CURL*> overdue;
        for (auto& [handle, transfer] : active) {
            if (transfer->Transfer.ShouldStop()) {
                overdue.push_back(handle);
            }
        }
        for (CURL* handle : overdue) {
            end(handle, CURLE_ABORTED_BY_CALLBACK);
        }
        // Free places are filled at once; otherwise wait for the network.
        if (active.size() == before) {
            curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
        }
    }
    // Aborted: every transfer under way ends now.
    std::vector<CURL*> remaining;
    for (auto& [handle, transfer] : active) {
        transfer->Transfer.Aborted = true;
        remaining.push_back(handle);
    }
    for (CURL* handle : remaining) {
        end(handle, CURLE_ABORTED_BY_CALLBACK);
    }
}

}  // namespace kestrova
