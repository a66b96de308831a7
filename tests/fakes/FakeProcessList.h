// A scripted process list: each listing returns the next scripted answer (names, failure or a throw).
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProcessList.h"

namespace brisora {

class FakeProcessList final : public IProcessList {
public:
    enum class Outcome { Listed, Failed, Throws };
    struct Answer {
        Outcome outcome = Outcome::Listed;
        std::vector<std::string> names;
    };

    static Answer Names(std::vector<std::string> names) { return {Outcome::Listed, std::move(names)}; }
    static Answer Failure() { return {Outcome::Failed, {}}; }
    static Answer Throw() { return {Outcome::Throws, {}}; }

    void Script(Answer answer) { answers_.push_back(std::move(answer)); }
    int Calls() const { return calls_; }

    // Without a scripted answer a listing fails, so an unexpected call shows in the test.
    bool ListRunningProcesses(std::vector<std::string>& names) override {
        ++calls_;
        names.clear();
        if (answers_.empty()) return false;
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.outcome == Outcome::Throws) throw std::runtime_error("process listing failed");
        if (answer.outcome == Outcome::Failed) return false;
        names = std::move(answer.names);
        return true;
    }

private:
    std::deque<Answer> answers_;
    int calls_ = 0;
};

}  // namespace brisora
