/*
 * Turns one map's terrain into its files, kept as pairs of path and bytes in memory, so nothing
 * here touches the disk. The terrain is built once and each of the map's files is derived from it.
 * The images go in order: the splat map feeds the base map, and the base map feeds both pictures.
 * Files that maps have in common are made separately, without any terrain.
 */
#include "tools/contentgen/MapFiles.h"

#include "platform/render/HeightImage.h"
#include "platform/render/Image.h"
#include "tools/contentgen/MapRoads.h"
#include "tools/contentgen/MapScenery.h"
#include "tools/contentgen/MapSurface.h"
#include "tools/contentgen/SpawnPoints.h"
#include "tools/contentgen/TaskPlaces.h"
#include "tools/contentgen/TrailCourses.h"

namespace contentgen {

namespace {
std::string PngBytes(const eng::Image& image) {
    std::string out;
    eng::Png::Encode(image, out);
    return out;
}
}  // namespace

const std::vector<MapEntry>& MapCatalogue() {
    // The list is static because callers keep references to its entries; the generator's threads
    // each hold one while they work.
    static const std::vector<MapEntry> maps = {{"Valley", MapKind::ForestValley, 16001u},
                                               {"Quarry", MapKind::QuarryHills, 16002u}};
    return maps;
}

MapFiles MakeMapFiles(const MapEntry& map, int samples) {
    const MapTerrain terrain = BuildTerrain(map.kind, map.seed, samples);
    const std::string dir = "Maps/" + map.name + "/";
    MapFiles out;
    eng::HeightImage heights;
    // The size comes from the terrain, not from the argument, since BuildTerrain raises anything
    // below 65 samples to 65.
    heights.width = heights.height = terrain.samples;
    heights.samples = terrain.Quantised();
    std::string heightBytes;
    heights.EncodePng(heightBytes);
    out.files.push_back({dir + "heightmap.png", std::move(heightBytes)});
    // Samples are grid corners, so 2049 of them span 2048 cells and give a side of 1024, one pixel
    // for two cells.
    const int side = (terrain.samples - 1) / 2;
    const eng::Image splat = SplatMap(terrain, side);
    const eng::Image base = BaseMap(terrain, splat, GroundTextureArray());
    out.files.push_back({dir + "splatmap.png", PngBytes(splat)});
    out.files.push_back({dir + "basemap.png", PngBytes(base)});
    out.files.push_back({dir + "map.png", PngBytes(MapPicture(terrain, base, 512))});
    out.files.push_back({dir + "picture.png", PngBytes(MapPicture(terrain, base, 256))});
    out.files.push_back({dir + "scenery.json", SceneryJson(PlaceScenery(terrain))});
    out.files.push_back({dir + "layout.json", LayoutJson(terrain)});
    out.files.push_back({dir + "roads.json", RoadsJson(terrain)});
    out.files.push_back({dir + "task_places.json", TaskPlacesJson(PlaceTasks(terrain))});
    // Placement depends on the terrain alone, so this second call yields the same instances that
    // scenery.json lists.
    out.files.push_back({dir + "spawn_points.json", SessionSpawnsJson(PlaceSessionSpawns(terrain, PlaceScenery(terrain)))});
    for (const TrailCourse& course : PlanTrails(terrain)) out.files.push_back({dir + course.file, TrailCourseJson(course)});
    return out;
}

std::vector<std::pair<std::string, std::string>> SharedMapFiles() {
    std::vector<std::pair<std::string, std::string>> out;
    out.push_back({"Maps/Ground/ground_textures.png", PngBytes(GroundTextureArray())});
    for (const SceneryModel& m : SceneryModels()) {
        const auto glb = eng::ModelWriter::ToGlb(m.model);
        // Built from a range, the string keeps its full length even where the binary holds zero
        // bytes.
        out.push_back({"Models/Scenery/" + m.file, std::string(glb.begin(), glb.end())});
    }
    return out;
}

}  // namespace contentgen
