/*
 * Looks up SRV records through libresolv and delivers them as a sorted list of targets. The system
 * resolver runs the blocking query on its serial queue and hands the result to the completion. A
 * failed lookup and a domain without the service both give an empty list.
 */
#include "xmpp/SrvResolver.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <cstring>

#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"

namespace xmpp {

namespace {

std::vector<SrvResolver::Target> querySrv(const std::string& name) {
    std::vector<SrvResolver::Target> out;
    struct __res_state state;
    // A resolver state of its own keeps the query off the library's shared one; it must be closed
    // once initialised.
    std::memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0) return out;
    std::vector<unsigned char> answer(NS_PACKETSZ * 4);
    const int length = res_nquery(&state, name.c_str(), ns_c_in, ns_t_srv, answer.data(), static_cast<int>(answer.size()));
    if (length > 0) {
        ns_msg message;
        // The reported length can exceed the buffer when the answer was cut short, so it is
        // limited to the bytes held.
        if (ns_initparse(answer.data(), std::min(length, static_cast<int>(answer.size())), &message) == 0) {
            const int count = ns_msg_count(message, ns_s_an);
            for (int i = 0; i < count; ++i) {
                ns_rr record;
                // The answer section may also carry other types, such as the CNAME that led here.
                if (ns_parserr(&message, ns_s_an, i, &record) != 0 || ns_rr_type(record) != ns_t_srv) continue;
                // Three 16-bit numbers take six bytes, and the host name needs at least one more.
                if (ns_rr_rdlen(record) < 7) continue;
                const unsigned char* data = ns_rr_rdata(record);
                SrvResolver::Target target;
                target.priority = ns_get16(data);
                target.weight = ns_get16(data + 2);
                target.port = ns_get16(data + 4);
                char host[NS_MAXDNAME];
                // The name may be compressed, pointing back into the message, so expansion needs
                // the bounds of the whole message.
                if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 6, host, sizeof host) < 0) continue;
                target.host = host;
                // "." alone: the domain says it offers no such service.
                if (target.host.empty() || target.host == ".") continue;
                out.push_back(std::move(target));
            }
        }
    }
    res_nclose(&state);
    SrvResolver::order(out);
    return out;
}

class SystemSrvResolver : public SrvResolver {
public:
    void resolve(const std::string& serviceName, Completion completion) override {
        queue_.async([serviceName]() { return querySrv(serviceName); },
                     [completion = std::move(completion)](std::vector<Target> targets) { completion(std::move(targets)); });
    }

private:
    fnd::SerialQueue queue_{"xmpp.srv"};
};

}  // namespace

void SrvResolver::order(std::vector<Target>& targets) {
    // Stable, so equal targets keep the order of the answer. As priority/weight, 10/5, 5/1, 10/20
    // becomes 5/1, 10/20, 10/5.
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.weight > b.weight;
    });
}

std::shared_ptr<SrvResolver> SrvResolver::system() {
    static std::shared_ptr<SrvResolver> resolver = std::make_shared<SystemSrvResolver>();
    return resolver;
}

}  // namespace xmpp
