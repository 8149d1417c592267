/*
 * A rendering pass pairs a shader program with named input targets, sampled as textures, and named
 * output targets, written through the pass's own framebuffer. Inputs and outputs are added by
 * name, then Finalize builds the framebuffer once from the outputs, and Run is called for each
 * draw. Run binds the program, binds each input to the next texture unit in name order, sets the
 * sampler uniform of the same name, binds the framebuffer for drawing and hands over to the
 * derived OnRun. A pass without outputs keeps framebuffer 0 and so draws into the default one. The
 * destructor deletes the framebuffer if one was made.
 */
#include "renderingpasses/renderingpassbase.hpp"

#include "glframebufferstatus.hpp"

#include "renderingtargets/renderingtargetbase.hpp"
#include "renderingtargets/texture2dinputtarget.hpp"
#include "renderingtargets/texture2drenderingtarget.hpp"
#include "utils/check.hpp"

#include <epoxy/gl.h>

#include <vector>

namespace Vorn
{
	namespace
	{
		// A non-null target binds the name, which must still be free; a null target unbinds it,
		// which must be bound. Replacing a target therefore takes an unbind followed by a bind.
		void Bind(std::map<String, RenderingTargetBase*>& bindings, String const& name, RenderingTargetBase* target)
		{
			const auto found = bindings.find(name);
			if (target)
			{
				VORN_CHECK(found == bindings.end(), "There is a target already bound!");
				bindings.emplace(name, target);
			}
			else
			{
				VORN_CHECK(found != bindings.end(), "There is no target bound!");
				bindings.erase(found);
			}
		}

		// An unknown name gives null rather than failing.
		RenderingTargetBase* Find(const std::map<String, RenderingTargetBase*>& bindings, String const& name)
		{
			const auto found = bindings.find(name);
			return found == bindings.end() ? nullptr : found->second;
		}

		// Colour and depth targets are both read through Texture2DRenderingTarget; any other type
		// stops with VORN_FAIL.
		u32 GetSampledTextureID(const RenderingTargetBase* target)
		{
			switch (target->GetType())
			{
			case eRenderingTargetType::TEXTURE_2D:
			case eRenderingTargetType::DEPTH:
				return static_cast<const Texture2DRenderingTarget*>(target)->GetTextureID();
			case eRenderingTargetType::TEXTURE_2D_INPUT:
				return static_cast<const Texture2DInputTarget*>(target)->GetTextureID();
			default:
				VORN_FAIL("Unhandled target type!");
			}
		}
	} // namespace

	RenderingPassBase::RenderingPassBase(GLRenderingDevice* device, String const& vertexShaderPath,
	                                     String const& fragmentShaderPath)
	    : RDI(device), Program(vertexShaderPath, fragmentShaderPath)
	{
	}

	RenderingPassBase::RenderingPassBase(GLRenderingDevice* device, String const& vertexShaderPath,
	                                     String const& geometryShaderPath, String const& fragmentShaderPath)
	    : RDI(device), Program(vertexShaderPath, geometryShaderPath, fragmentShaderPath)
	{
	}

	// FBO stays 0 when Finalize never made one, so nothing is deleted then.
	RenderingPassBase::~RenderingPassBase()
	{
		if (FBO)
			glDeleteFramebuffers(1, &FBO);
	}

	void RenderingPassBase::AddInput(String const& inputName, RenderingTargetBase* target)
	{
		Bind(Inputs, inputName, target);
	}

	void RenderingPassBase::AddOutput(String const& outputName, RenderingTargetBase* target)
	{
		Bind(Outputs, outputName, target);
	}

	RenderingTargetBase* RenderingPassBase::GetInputTarget(String const& name) const { return Find(Inputs, name); }

	RenderingTargetBase* RenderingPassBase::GetOutputTarget(String const& name) const { return Find(Outputs, name); }

	void RenderingPassBase::Finalize()
	{
		if (Outputs.empty())
			return;

		// The check comes after the empty-outputs return, so a pass without outputs may call
		// Finalize any number of times.
		VORN_CHECK(FBO == 0, "Calling finalize twice!");
		glGenFramebuffers(1, &FBO);
		VORN_CHECK(FBO != 0, "Failed to create FBO!");
		// The framebuffer must stay bound while the attachments and draw buffers below are set on
		// it.
		glBindFramebuffer(GL_FRAMEBUFFER, FBO);

		// The draw-buffer list follows the output names, not the attachment indices: a shader whose outputs are
		// declared in name order gets each output into its own target.
		std::vector<GLenum> drawBuffers;
		// Every framebuffer with outputs needs a depth target, checked after the loop.
		bool hasDepth = false;
		for (const auto& [name, target] : Outputs)
		{
			switch (target->GetType())
			{
			case eRenderingTargetType::TEXTURE_2D:
			{
				// An output the fragment shader does not declare is a programming error: at() throws.
				const GLenum attachment = GL_COLOR_ATTACHMENT0 + Program.GetOutputsInfo().at(name).Index;
				glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D,
				                       static_cast<Texture2DRenderingTarget*>(target)->GetTextureID(), 0);
				// Example: outputs "albedo" at output index 1 and "normal" at index 0 give the
				// list {ATTACHMENT1, ATTACHMENT0}, because the map visits "albedo" first.
				drawBuffers.push_back(attachment);
				break;
			}
			case eRenderingTargetType::DEPTH:
				// The depth target takes the depth attachment and stays out of the draw-buffer
				// list.
				glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
				                       static_cast<Texture2DRenderingTarget*>(target)->GetTextureID(), 0);
				hasDepth = true;
				break;
			default:
				VORN_FAIL("Unhandled target type!");
			}
		}
		VORN_CHECK(hasDepth, "Depth buffer not present when constructing FBO!");

		// Only the colour attachments collected above enter the list, in the map's name order.
		glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
		String name = String("of the pass ") + Program.GetDescription() + " with outputs";
		for (const auto& output : Outputs)
			name = name + (output.first == Outputs.begin()->first ? " " : ", ") + output.first;
		CheckFramebufferComplete(name);
		// Unbound afterwards so later framebuffer calls elsewhere do not change this one.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	void RenderingPassBase::Run(World* world, CameraComponent const* camera, AARect const& rect, ePassType passType)
	{
		// The program is bound ahead of the sampler uniforms that the loop sets.
		Program.BindProgram();

		// Units follow the map's name order: inputs "a" and "b" get units 0 and 1.
		int unit = 0;
		for (const auto& [name, target] : Inputs)
		{
			const u32 texture = GetSampledTextureID(target);
			glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
			// Every input is bound as a 2D texture, depth targets included.
			glBindTexture(GL_TEXTURE_2D, texture);
			// An input image that failed to load leaves its unit empty.
			if (texture != 0)
			{
				// Wrapping is texture-object state, so this also changes how any other user of the
				// same texture samples it.
				glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
				glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
			}
			// The sampler uniform carries the input's own name, so the shader must name its
			// sampler after the input.
			Program.SetUniform(name, unit);
			++unit;
		}

		// Unit 0 is made active again so texture binds in OnRun land on unit 0, not on the last
		// input's unit.
		glActiveTexture(GL_TEXTURE0);
		// Only the draw framebuffer is set; the read framebuffer is left as it was.
		glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FBO);
		OnRun(world, camera, rect, passType);
	}
} // namespace Vorn
