#pragma once
// The mud patches' programs. Both find their place in the track texture from the
// world position, so the texture's texels lie square on the ground whatever the mesh's own texture
// coordinates:
//   "_MudMaskRect"    a colour used as four numbers: the texture's world x and z at its first texel
//                     corner, and its side in metres (r, g, b)
// "MudTracks" (lit like the ground) draws wheel tracks over the mud and nothing where there are none:
//   "_MudMaskRender"  the track texture: red is how deep a track is pressed, green the mud pushed up
//                     beside it
//   "_Color"          the mud's colour
// "MudMaskFeedback" (unlit) puts "_MainTex" down as it is, texel for texel, so a camera looking
// straight down at it gives back the texture it was drawn with.
namespace offroad {

// Adds both programs to the renderer's registry; once more changes nothing.
void RegisterMudShaders();

}  // namespace offroad
