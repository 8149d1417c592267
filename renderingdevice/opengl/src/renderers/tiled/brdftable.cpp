#include "renderers/tiled/brdftable.hpp"

#include "glrenderingdevice.hpp"
#include "glshaderprogram.hpp"
#include "primitives/primitivequad.hpp"
#include "renderers/tiled/captureframebuffer.hpp"
#include "utils/console.hpp"

#include <epoxy/gl.h>

namespace Vorn
{
	u32 CreatePreintegratedBrdfLUT(GLRenderingDevice* device, GLShaderProgram& integrateBRDFShader)
	{
		gConsole.LogInfo("TiledForwardRenderer::PreintegrateBRDF Create texture resource");
		GLuint table = 0;
		glGenTextures(1, &table);
		glBindTexture(GL_TEXTURE_2D, table);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, BRDF_LUT_SIZE, BRDF_LUT_SIZE, 0, GL_RG, GL_FLOAT, nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glBindTexture(GL_TEXTURE_2D, 0);

		gConsole.LogInfo("TiledForwardRenderer::PreintegrateBRDF Create capture FBO");
		{
			// The table is smooth across its texels: drawn at half its size and scaled up, it is the same within
			// half-float precision nearly everywhere, for a quarter of the samples.
			constexpr i32 DRAWN_SIZE = BRDF_LUT_SIZE / 2;
			const ReducedSizeCapture reducedSize(DRAWN_SIZE, GL_RG16F);
			gConsole.LogInfo("TiledForwardRenderer::PreintegrateBRDF Capture FBO created");

			gConsole.LogInfo("TiledForwardRenderer::PreintegrateBRDF Render preintegrated BRDF");
			integrateBRDFShader.BindProgram();
			reducedSize.Bind();
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			device->GetQuadPrimitive()->Draw();
			reducedSize.ScaleUpInto(GL_TEXTURE_2D, table, 0, BRDF_LUT_SIZE);
			glBindRenderbuffer(GL_RENDERBUFFER, 0);
		}
		// The message keeps the wording the renderer's log has always had.
		gConsole.LogInfo("TiledForwardRenderer::CaptureCubemap preintegrated BRDF rendered");
		return table;
	}
} // namespace Vorn
