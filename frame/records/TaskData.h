/*
 * Models saved tasks as a base with id, state and scene, plus a type for each kind that adds its
 * own point values and ids. The constructors pass the common values on to the base and move the
 * strings into place. GameData holds the kinds in separate lists, so no kind is stored in the
 * record.
 */
#pragma once
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

// One saved task of the task board: state 0 open, 1 completed. The kinds add their own fields after
// the base ones.
class TaskData {
public:
    std::string id;
    int state = 0;
    std::string sceneName;

    TaskData() = default;
    TaskData(std::string id_, int state_, std::string sceneName_)
        : id(std::move(id_)), state(state_), sceneName(std::move(sceneName_)) {}
    // Virtual so that deleting a derived task through a TaskData pointer also destroys the strings
    // it adds.
    virtual ~TaskData() = default;

    ENG_FIELDS(TaskData, id, state, sceneName)
};

class MailDeliveryData : public TaskData {
public:
    // Kept as a plain number, with no range check here.
    float randomPointValue = 0.0f;

    MailDeliveryData() = default;
    MailDeliveryData(std::string id_, int state_, std::string sceneName_, float randomPointValue_)
        : TaskData(std::move(id_), state_, std::move(sceneName_)), randomPointValue(randomPointValue_) {}

    // Names the base so that id, state and sceneName are covered along with the added field.
    ENG_FIELDS_WITH_BASE(MailDeliveryData, TaskData, randomPointValue)
};

class TaxiData : public TaskData {
public:
    float startPointValue = 0.0f;
    float pickupPointValue = 0.0f;
    float destinationPointValue = 0.0f;
    std::string passengers_id;

    TaxiData() = default;
    // The three point values are all floats in the order start, pickup, destination, so a swapped
    // pair still compiles.
    TaxiData(std::string id_, int state_, std::string sceneName_, float start, float pickup, float destination,
             std::string passengers)
        : TaskData(std::move(id_), state_, std::move(sceneName_)), startPointValue(start), pickupPointValue(pickup),
          destinationPointValue(destination), passengers_id(std::move(passengers)) {}

    ENG_FIELDS_WITH_BASE(TaxiData, TaskData, startPointValue, pickupPointValue, destinationPointValue, passengers_id)
};

// Has a point value like MailDeliveryData but derives from TaskData directly, so neither can stand
// in for the other.
class RescueData : public TaskData {
public:
    float randomPointValue = 0.0f;
    // Held as text and not as a pointer, so the record does not keep a catalogue item alive.
    std::string vehicleToRescue;

    RescueData() = default;
    RescueData(std::string id_, int state_, std::string sceneName_, float randomPointValue_, std::string vehicle)
        : TaskData(std::move(id_), state_, std::move(sceneName_)), randomPointValue(randomPointValue_),
          vehicleToRescue(std::move(vehicle)) {}

    ENG_FIELDS_WITH_BASE(RescueData, TaskData, randomPointValue, vehicleToRescue)
};

// Has the same shape as TaxiData, with a cargo point and cargo id in place of pickup and
// passengers. They share only the base, so a change to one does not reach the other.
class TransportData : public TaskData {
public:
    float startPointValue = 0.0f;
    float cargoPointValue = 0.0f;
    float destinationPointValue = 0.0f;
    std::string cargo_id;

    TransportData() = default;
    TransportData(std::string id_, int state_, std::string sceneName_, float start, float cargo, float destination,
                  std::string cargoId)
        : TaskData(std::move(id_), state_, std::move(sceneName_)), startPointValue(start), cargoPointValue(cargo),
          destinationPointValue(destination), cargo_id(std::move(cargoId)) {}

    ENG_FIELDS_WITH_BASE(TransportData, TaskData, startPointValue, cargoPointValue, destinationPointValue, cargo_id)
};

}  // namespace offroad
