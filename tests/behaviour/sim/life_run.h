// Runs a scenario with the invariants checked every frame and records what the pet did.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/invariants.h"
#include "sim/scenarios.h"

namespace quillbox::sim {

struct Coverage {
    std::set<Activity> activities;
    std::set<Footing> footings;
    std::set<Outing> outings;
    std::set<std::string> events;   // hunt outcomes, leap kinds and other moments reached
    std::map<std::string, double> firstAt;   // simulated time an event was first reached
    double longestSameActivity = 0;          // seconds without an activity change
    std::vector<std::string> broken;         // the first broken rules

    void merge(const Coverage& other);
    void note(const std::string& event, double t);
};

Coverage runScenario(const Scenario& scenario, Pet pet, Step step, double minutes = -1);

}  // namespace quillbox::sim
