/*
 * Keeps a tree of local poses and works out world poses on demand. Setters store a local value and
 * mark the cached world pose of this transform and its descendants dirty; a world read then
 * refreshes the ancestors first and combines downwards. World setters convert their argument into
 * the parent's space and go through the local setters, so the marking is never bypassed. Sibling
 * order is the order of the owning list: the parent's children, or the scene's roots for an object
 * without a parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace eng {

Transform* Transform::GetChild(size_t index) const {
    return index < children.size() ? children[index]->transform() : nullptr;
}

// An empty path gives this transform, and a trailing slash is ignored: "A/" finds A. Each step
// takes the first live child of that name and never goes back, so if two children are called A and
// only the second has a B, "A/B" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : at->children)
            if (!child->IsDestroyed() && child->name == step) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// Also gives 0 when the object is in no list, so 0 alone does not prove that it comes first.
size_t Transform::ChildIndex() const {
    const std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (parentTransform) list = &parentTransform->children;
    else if (gameObject && gameObject->scene()) list = &gameObject->scene()->Roots();
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject) return i;
    return 0;
}

void Transform::SetChildIndex(size_t index) {
    std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (parentTransform) list = &parentTransform->children;
    else if (gameObject && gameObject->scene()) list = &gameObject->scene()->roots;
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& o) { return o.get() == gameObject; });
    if (it == list->end()) return;
    // This copy keeps the object owned while it is out of the list.
    auto self = *it;
    list->erase(it);
    // The index counts after the removal: moving A to 1 in A, B, C gives B, A, C. Larger values,
    // such as SIZE_MAX from MoveToLastChild, end up last.
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), self);
}

void Transform::MoveToLastChild() { SetChildIndex(SIZE_MAX); }
void Transform::MoveToFirstChild() { SetChildIndex(0); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return t;
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

void Transform::SetLocalPosition(const Vector3& value) {
    positionLocal = value;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    rotationLocal = value;
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& value) {
    scaleLocal = value;
    MarkWorldDirty();
}

void Transform::LinkParent(Transform* parent) {
    parentTransform = parent;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // A dirty transform has only dirty ones below it (a clean one was worked out from its parent),
    // so the walk stops where the mark already is.
    if (worldDirty) return;
    worldDirty = true;
    for (const auto& child : children) child->transform()->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty) return;
    // Read from right to left: a point is scaled, then rotated, then moved.
    const Matrix4 local = glm::translate(Matrix4(1.0f), positionLocal) * glm::mat4_cast(rotationLocal) *
                          glm::scale(Matrix4(1.0f), scaleLocal);
    if (parentTransform) {
        parentTransform->UpdateWorld();
        worldMatrix = parentTransform->worldMatrix * local;
        worldRotation = parentTransform->worldRotation * rotationLocal;
        // Multiplied axis by axis without regard to rotation, so below a rotated child of an
        // unevenly scaled parent it only approximates the scale in worldMatrix.
        worldScale = parentTransform->worldScale * scaleLocal;
    } else {
        worldMatrix = local;
        worldRotation = rotationLocal;
        worldScale = scaleLocal;
    }
    // Cleared last, once the ancestors are clean too, which is the condition MarkWorldDirty needs
    // to stop early.
    worldDirty = false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // A root that already has a scene has nothing to do; one without a scene goes on, to be put in
    // the active scene.
    if (newParent == parentTransform && gameObject && (newParent || gameObject->scene())) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // The world pose must be read before the object is detached, while the old parent still
    // defines it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    auto self = std::static_pointer_cast<GameObject>(gameObject->shared_from_this());
    Scene* targetScene = newParent ? newParent->gameObject->scene() : nullptr;
    if (!newParent) targetScene = gameObject->scene() ? gameObject->scene() : SceneManager::GetActiveScene();
    gameObject->DetachFromOwner();
    if (newParent) {
        newParent->children.push_back(self);
        LinkParent(newParent);
    } else {
        targetScene->roots.push_back(self);
    }
    gameObject->SetSceneRecursive(targetScene);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPos, worldRot);
        const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1.0f);
        Vector3 scale;
        // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. A zero parent axis
        // cannot be divided out, so the world value is stored as it is.
        for (int i = 0; i < 3; ++i) scale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        SetLocalScale(scale);
    }
    const bool parentActive = newParent ? newParent->gameObject->ActiveInScene() : targetScene != nullptr;
    gameObject->UpdateActiveInTree(parentActive);
}

Matrix4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Without a parent the local value is the world value, so the cache is neither read nor refreshed.
// rotation and lossyScale do the same.
Vector3 Transform::position() const {
    if (!parentTransform) return positionLocal;
    UpdateWorld();
    return Vector3(worldMatrix[3]);
}

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(parentTransform ? parentTransform->WorldToLocalPoint(world) : world);
}

Quaternion Transform::rotation() const {
    if (!parentTransform) return rotationLocal;
    UpdateWorld();
    return worldRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // Normalizing keeps rounding errors from building up over repeated turns.
    SetLocalRotation(glm::normalize(parentTransform ? glm::inverse(parentTransform->rotation()) * world : world));
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& worldRotation) {
    SetPosition(world);
    SetRotation(worldRotation);
}

Vector3 Transform::lossyScale() const {
    if (!parentTransform) return scaleLocal;
    UpdateWorld();
    return worldScale;
}

Vector3 Transform::LocalToWorldPoint(const Vector3& local) const {
    UpdateWorld();
    return Vector3(worldMatrix * Vector4(local, 1.0f));
}

// Recursion undoes the outermost ancestor first. With a parent at x = 10 scaled by 2 and this
// transform at local x = 1, world x = 14 becomes 2 in the parent and 1 here.
Vector3 Transform::WorldToLocalPoint(const Vector3& world) const {
    // Step by step rather than through the inverse matrix, so that a zero scale gives zero, not NaN.
    const Vector3 inParent = parentTransform ? parentTransform->WorldToLocalPoint(world) : world;
    const Vector3 unrotated = glm::inverse(rotationLocal) * (inParent - positionLocal);
    Vector3 out;
    for (int i = 0; i < 3; ++i) out[i] = scaleLocal[i] != 0.0f ? unrotated[i] / scaleLocal[i] : 0.0f;
    return out;
}

Vector3 Transform::LocalToWorldVector(const Vector3& local) const {
    UpdateWorld();
    // The zero fourth component drops the translation but keeps rotation and scale, unlike
    // LocalToWorldDirection, which only rotates.
    return Vector3(worldMatrix * Vector4(local, 0.0f));
}

// The same descent as WorldToLocalPoint without the positions; a zero scale axis again gives zero.
Vector3 Transform::WorldToLocalVector(const Vector3& world) const {
    const Vector3 inParent = parentTransform ? parentTransform->WorldToLocalVector(world) : world;
    const Vector3 unrotated = glm::inverse(rotationLocal) * inParent;
    Vector3 out;
    for (int i = 0; i < 3; ++i) out[i] = scaleLocal[i] != 0.0f ? unrotated[i] / scaleLocal[i] : 0.0f;
    return out;
}

void Transform::Rotate(const Vector3& eulerDeg, bool worldSpace) {
    const Quaternion q = Quat::Euler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(glm::normalize(rotationLocal * q));
}

void Transform::RotateAboutPoint(const Vector3& point, const Vector3& axis, float angleDeg) {
    const Quaternion q = Quat::AngleAxis(angleDeg, axis);
    // The offset from the point is turned and added back, so the distance is kept: half a turn
    // about the up axis at the origin takes (1, 0, 0) to (-1, 0, 0). The object then turns by the
    // same angle.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays as it
    // was.
    if (Vec3::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Quat::RotationLookingAlong(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    if (worldSpace) SetPosition(position() + delta);
    else SetPosition(position() + LocalToWorldDirection(delta));
}

}  // namespace eng
