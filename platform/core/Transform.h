#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class GameObject;
class Transform;

// Where a transform hangs, and its world pose as last worked out. A copy hangs nowhere yet.
struct TransformLinks {
    Transform* parentTransform = nullptr;
    std::vector<std::shared_ptr<GameObject>> children;
    // Valid while clean; a change of the local pose or of the parent marks it and everything below
    // it dirty, and the next read works it out from the parent's (itself cached) pose.
    mutable bool worldDirty = true;
    mutable Matrix4 worldMatrix{1.0f};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable Vector3 worldScale{1.0f};
};

class Transform : public Component, private RunningState<TransformLinks> {
    ENG_COMPONENT(Transform)

    Transform() = default;
    Transform(const Transform&) = default;

    const Vector3& localPosition() const { return positionLocal; }
    void SetLocalPosition(const Vector3& value);
    const Quaternion& localRotation() const { return rotationLocal; }
    void SetLocalRotation(const Quaternion& value);
    const Vector3& localScale() const { return scaleLocal; }
    void SetLocalScale(const Vector3& value);

    Transform* parent() const { return parentTransform; }
    // worldPositionStays keeps the world pose; otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children.size(); }
    Transform* GetChild(size_t index) const;
    // "A/B/C" relative to this transform; none when any step is missing.
    Transform* Find(std::string_view path) const;
    size_t ChildIndex() const;
    void SetChildIndex(size_t index);
    void MoveToLastChild();
    void MoveToFirstChild();
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation);
    Vector3 anglesDeg() const { return Quat::EulerAngles(rotation()); }
    void SetAnglesDeg(const Vector3& deg) { SetRotation(Quat::Euler(deg)); }
    Vector3 localAnglesDeg() const { return Quat::EulerAngles(rotationLocal); }
    void SetLocalAnglesDeg(const Vector3& deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 LocalToWorldPoint(const Vector3& local) const;
    Vector3 WorldToLocalPoint(const Vector3& world) const;
    Vector3 LocalToWorldDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 WorldToLocalDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
    Vector3 LocalToWorldVector(const Vector3& local) const;
    Vector3 WorldToLocalVector(const Vector3& world) const;

    // Rotation by Euler degrees, in local space (default) or world space.
    void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
    void RotateAboutPoint(const Vector3& point, const Vector3& axis, float angleDeg);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
    void Translate(const Vector3& delta, bool worldSpace = false);

    const std::vector<std::shared_ptr<GameObject>>& Children() const { return children; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneManager;
    friend std::shared_ptr<GameObject> CloneTree(const GameObject*, std::unordered_map<const Object*, std::shared_ptr<Object>>&);
    // Every change of the parent goes through here, so that the cached world pose follows.
    void LinkParent(Transform* parent);
    void MarkWorldDirty();
    void UpdateWorld() const;

    Vector3 positionLocal{0.0f};
    Quaternion rotationLocal{1, 0, 0, 0};
    Vector3 scaleLocal{1.0f};
};

}  // namespace eng
